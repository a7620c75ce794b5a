// Sort diagrams, constructor diagrams and the checks made while building
// them.
#include <random>
#include <regex>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/sorts/ConnectedComponent.hh"

namespace
{
// The least sort of f(s0, ..., sn-1) by walking the diagram.
int
walk(const SortTable* table, const Vector<int>& argumentSorts)
{
  int state = 0;
  for (int s : argumentSorts)
    state = table->traverse(state, s);
  return table->getArity() == 0 ? table->traverse(0, 0) : state;
}

int
walk(const SortTable* table, std::initializer_list<const Sort*> args)
{
  Vector<int> indices;
  for (const Sort* s : args)
    indices.append(s->getIndexInKind());
  return walk(table, indices);
}
}  // namespace

TEST(SortTable, DiagramEntriesFollowTheDeclarations)
{
  // f : A -> B and f : A' -> B' with A' < A and B' < B; g : A -> B only.
  BareModule m;
  auto [a, a1, b, b1] = m.sorts<4>("A A' B B'", "A' < A, B' < B");
  MiniSymbol* f = m.symbol("f", 1);
  MiniSymbol* g = m.symbol("g", 1);
  BareModule::declare(f, {a, b});
  BareModule::declare(f, {a1, b1});
  BareModule::declare(g, {a, b});
  std::string err = captureStderr([&] { m.compileSignature(); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(walk(f, {a1}), b1->getIndexInKind());
  EXPECT_EQ(walk(f, {a}), b->getIndexInKind());
  EXPECT_EQ(walk(f, {a->getKind()->getSort(0)}), 0);
  EXPECT_EQ(walk(g, {a1}), b->getIndexInKind());
  EXPECT_EQ(walk(g, {a}), b->getIndexInKind());
  EXPECT_EQ(f->getSingleNonErrorSort(), nullptr);
  EXPECT_EQ(g->getSingleNonErrorSort(), b);
  // The argument kind has an error sort, so g can still yield the error
  // sort unless that kind is error free.
  EXPECT_FALSE(g->canYieldErrorSort());
  EXPECT_EQ(g->getUniqueSortIndex(), b->getIndexInKind());
  EXPECT_EQ(f->getUniqueSortIndex(), -1);
}

TEST(SortTable, PreregularityFailureIsCountedAndReported)
{
  // f : A B -> E and f : B A -> E' with A < B, E and E' incomparable below X.
  BareModule m;
  auto [a, b, e, e1, x] = m.sorts<5>("A B E E' X", "A < B, E < X, E' < X");
  MiniSymbol* f = m.symbol("f", 2);
  BareModule::declare(f, {a, b, e});
  BareModule::declare(f, {b, a, e1});
  std::string err = captureStderr([&] { m.compileSignature(); });
  EXPECT_EQ(err,
            "Warning: sort declarations for operator f failed preregularity check on 1 out of 9 sort tuples. First "
            "such tuple is (A, A).\n");
  // The entry is the candidate of the least-range rule: the first
  // declaration's range.
  EXPECT_EQ(walk(f, {a, a}), e->getIndexInKind());
  EXPECT_EQ(walk(f, {a, b}), e->getIndexInKind());
  EXPECT_EQ(walk(f, {b, a}), e1->getIndexInKind());
  EXPECT_EQ(walk(f, {b, b}), 0);
}

TEST(SortTable, ReportedTupleUsesKindsForErrorSorts)
{
  // g : [A] A -> C and g : [A] A -> D, C and D incomparable below K: every
  // tuple whose second argument is A is bad, the first being ([A], A).
  BareModule m;
  auto [a, c, d, k] = m.sorts<4>("A C D K", "C < K, D < K");
  Sort* kindA = a->getKind()->getSort(0);
  MiniSymbol* g = m.symbol("g", 2);
  BareModule::declare(g, {kindA, a, c});
  BareModule::declare(g, {kindA, a, d});
  std::string err = captureStderr([&] { m.compileSignature(); });
  EXPECT_EQ(err,
            "Warning: sort declarations for operator g failed preregularity check on 2 out of 4 sort tuples. First "
            "such tuple is ([A], A).\n");
}

TEST(SortTable, ConstantWarnings)
{
  BareModule m;
  auto [a, b, c] = m.sorts<3>("A B C", "A < C, B < C");
  MiniSymbol* k = m.symbol("k", 0);
  BareModule::declare(k, {b});
  BareModule::declare(k, {a});
  MiniSymbol* z = m.symbol("z", 0);
  BareModule::declare(z, {c}, true);
  BareModule::declare(z, {c}, false);
  MiniSymbol* lower = m.symbol("lower", 0);
  BareModule::declare(lower, {c});
  BareModule::declare(lower, {a});
  std::string err = captureStderr([&] { m.compileSignature(); });
  EXPECT_EQ(err,
            "Warning: sort declarations for constant k do not have an unique least sort.\n"
            "Warning: constructor declarations for constant z are inconsistant.\n");
  EXPECT_EQ(walk(k, {}), b->getIndexInKind());
  EXPECT_EQ(k->getSingleNonErrorSort(), b);
  EXPECT_EQ(walk(lower, {}), a->getIndexInKind());
  MiniDagNode zNode(z);
  EXPECT_EQ(z->getConstructorStatus(), SortTable::IS_COMPLEX);
  EXPECT_TRUE(z->isConstructor(&zNode));
}

TEST(SortTable, ConstructorDiagram)
{
  // f : A -> S constructor, f : B -> S not, with D below both A and B, and
  // E below A only.
  BareModule m;
  auto [a, b, d, e, s] = m.sorts<5>("A B D E S", "D < A, D < B, E < A");
  MiniSymbol* f = m.symbol("f", 1);
  BareModule::declare(f, {a, s}, true);
  BareModule::declare(f, {b, s}, false);
  MiniSymbol* argument = m.symbol("x", 0);
  BareModule::declare(argument, {a});
  std::string err = captureStderr([&] { m.compileSignature(); });
  EXPECT_EQ(err,
            "Warning: constructor declarations for operator f failed constructor consistency check on 1 out of 5 "
            "sort tuples. First such tuple is (D).\n");
  struct Case
  {
    Sort* argumentSort;
    bool constructor;
  };
  Case cases[] = {{a, true}, {e, true}, {b, false}};
  for (const Case& k : cases)
    {
      MiniDagNode x(argument);
      x.setSortIndex(k.argumentSort->getIndexInKind());
      MiniDagNode fx(f, &x);
      EXPECT_EQ(f->isConstructor(&fx), k.constructor) << k.argumentSort;
    }
}

TEST(SortTable, CanYieldErrorSortDependsOnErrorFreeKinds)
{
  BareModule m;
  auto [a, b] = m.sorts<2>("A B");
  MiniSymbol* f = m.symbol("f", 1);
  BareModule::declare(f, {a, a});
  MiniSymbol* g = m.symbol("g", 1);
  BareModule::declare(g, {b, b});
  MiniSymbol* h = m.symbol("h", 1);
  BareModule::declare(h, {a, b});
  MiniSymbol* c = m.symbol("c", 0);
  BareModule::declare(c, {a->getKind()->getSort(0)});
  for (Symbol* s : m.module->getSymbols())
    s->compileOpDeclarations();
  EXPECT_FALSE(f->canYieldErrorSort());
  EXPECT_TRUE(c->canYieldErrorSort());
  b->getKind()->clearErrorFree();
  EXPECT_TRUE(g->canYieldErrorSort());
  EXPECT_FALSE(h->canYieldErrorSort());
  EXPECT_TRUE(c->kindLevelDeclarationsOnly());
  EXPECT_FALSE(f->kindLevelDeclarationsOnly());
}

TEST(SortTable, MaximalDeclarationSets)
{
  // f : A -> C, f : A' -> C', f : B -> C with A' below A and B, C' < C.
  BareModule m;
  auto [a, a1, b, c, c1] = m.sorts<5>("A A' B C C'", "A' < A, A' < B, C' < C");
  MiniSymbol* f = m.symbol("f", 1);
  BareModule::declare(f, {a, c});
  BareModule::declare(f, {a1, c1});
  BareModule::declare(f, {b, c});
  m.compileSignature();
  std::ostringstream out;
  out << f->maximalDeclarationSet(c) << f->maximalDeclarationSet(c1) << f->maximalDeclarationSet(c->getKind()->getSort(0));
  EXPECT_EQ(out.str(), "{0, 2}{1}{0, 2}");
}

namespace
{
// A random signature: one or two argument kinds and a range kind, each a
// random acyclic subsort graph, and one operator with random declarations
// (kind-level positions included).
struct RandomSignature
{
  BareModule m;
  Vector<Vector<Sort*>> kindSorts;
  MiniSymbol* f = nullptr;
  Vector<int> argumentKinds;
  int rangeKind = 0;

  explicit RandomSignature(std::mt19937& random)
  {
    int nrKinds = 1 + random() % 3;
    kindSorts.resize(nrKinds);
    for (int k = 0; k < nrKinds; ++k)
      {
        int nrSorts = 1 + random() % 5;
        // Subsort edges always go down a random ranking, so there is no cycle.
        Vector<int> rank(nrSorts);
        for (int i = 0; i < nrSorts; ++i)
          rank[i] = static_cast<int>(random() % 1000) * 8 + i;
        auto link = [&](int i, int j) {
          if (rank[i] > rank[j])
            m.subsort(kindSorts[k][i], kindSorts[k][j]);
          else
            m.subsort(kindSorts[k][j], kindSorts[k][i]);
        };
        for (int i = 0; i < nrSorts; ++i)
          {
            kindSorts[k].append(m.sort(("K" + std::to_string(k) + "S" + std::to_string(i)).c_str()));
            // Link to an earlier sort so that the kind stays connected.
            if (i > 0)
              link(i, static_cast<int>(random() % i));
          }
        for (int extra = random() % 3; extra > 0; --extra)
          {
            int i = random() % nrSorts;
            int j = random() % nrSorts;
            if (i != j)
              link(i, j);
          }
      }
    m.closeSorts();
    int arity = random() % 4;
    f = m.symbol("f", arity);
    for (int i = 0; i < arity; ++i)
      argumentKinds.append(random() % nrKinds);
    rangeKind = random() % nrKinds;
    int nrDeclarations = 1 + random() % 4;
    for (int d = 0; d < nrDeclarations; ++d)
      {
        Vector<Sort*> sorts;
        for (int i = 0; i <= arity; ++i)
          sorts.append(pick(random, i < arity ? argumentKinds[i] : rangeKind));
        f->addOpDeclaration(sorts, true);
      }
  }

  Sort*
  pick(std::mt19937& random, int kind)
  {
    const Vector<Sort*>& sorts = kindSorts[kind];
    if (random() % 6 == 0)
      return sorts[0]->getKind()->getSort(0);
    return sorts[random() % sorts.length()];
  }

  // The least range among the declarations that apply to the tuple, -1 when
  // there is none, 0 when none applies.
  int
  bruteForce(const Vector<int>& tuple) const
  {
    Vector<Sort*> ranges;
    for (const OpDeclaration& d : f->getOpDeclarations())
      {
        bool applies = true;
        for (int i = 0; i < tuple.length(); ++i)
          applies = applies && leq(tuple[i], d.getDomainAndRange()[i]);
        if (applies)
          ranges.append(d.getRange());
      }
    if (ranges.empty())
      return 0;
    for (Sort* candidate : ranges)
      {
        bool least = true;
        for (Sort* r : ranges)
          least = least && leq(candidate, r);
        if (least)
          return candidate->getIndexInKind();
      }
    return -1;
  }
};
}  // namespace

TEST(SortTable, DiagramAgreesWithBruteForceOnRandomSignatures)
{
  std::mt19937 random(20240611);
  std::regex counts("on ([0-9]+) out of ([0-9]+) sort tuples");
  int roundsWithBadTuples = 0;
  for (int round = 0; round < 400; ++round)
    {
      RandomSignature sig(random);
      std::string err = captureStderr([&] { sig.f->compileOpDeclarations(); });
      int arity = sig.f->getArity();
      // Enumerate every tuple of argument sort indices, error sorts included.
      Vector<int> tuple(arity);
      long total = 1;
      for (int i = 0; i < arity; ++i)
        total *= sig.f->domainComponent(i)->getNrSorts();
      long bad = 0;
      for (long n = 0; n < total; ++n)
        {
          long rest = n;
          for (int i = arity - 1; i >= 0; --i)
            {
              int nrSorts = sig.f->domainComponent(i)->getNrSorts();
              tuple[i] = static_cast<int>(rest % nrSorts);
              rest /= nrSorts;
            }
          int expected = sig.bruteForce(tuple);
          if (expected == -1)
            ++bad;
          else
            ASSERT_EQ(walk(sig.f, tuple), expected) << "round " << round << " tuple " << n;
        }
      if (arity == 0)
        {
          EXPECT_EQ(err.find("an unique least sort") != std::string::npos, bad > 0) << "round " << round;
          continue;
        }
      std::smatch match;
      if (bad > 0)
        ++roundsWithBadTuples;
      if (bad == 0)
        EXPECT_EQ(err, "") << "round " << round;
      else
        {
          ASSERT_TRUE(std::regex_search(err, match, counts)) << "round " << round << ": " << err;
          EXPECT_EQ(std::stol(match[1]), bad) << "round " << round;
          EXPECT_EQ(std::stol(match[2]), total) << "round " << round;
        }
    }
  // The random signatures exercise the failure count, not only the
  // preregular case.
  EXPECT_GT(roundsWithBadTuples, 20);
}
