// Binary and associative symbols: symmetric strategies, identities and
// their collapses, associativity of declarations, sort bounds and
// structures.
#include <sstream>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/AssociativeSymbol.hh"
#include "core/BinarySymbol.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"

namespace
{
// The theory operations a concrete binary symbol must supply.
template<class Base>
class Concrete : public Base
{
public:
  using Base::Base;

  // Returning false means no rewrite took place, so nodes of these symbols stay as built.
  bool eqRewrite(DagNode*, RewritingContext&) override { return false; }
  void
  computeBaseSort(DagNode* subject) override
  {
    // Starts at the root of the sort table and follows one edge for each argument's sort index;
    // the state reached last is the sort index of the whole node. The arguments must therefore
    // have their sorts already.
    int state = 0;
    RawDagArgumentIterator* a = subject->arguments();
    for (; a->valid(); a->next())
      state = this->traverse(state, a->argument()->getSortIndex());
    delete a;
    subject->setSortIndex(state);
  }
  // Nothing is put into normal form here: the arguments keep their order and only the sort is set.
  void normalizeAndComputeSort(DagNode* subject, RewritingContext&) override { computeBaseSort(subject); }
  Term* createTerm(const Vector<Term*>& args) override { return new MiniTerm(this, args); }
  // Reads exactly two arguments, so a longer list would lose its tail and a shorter one is out of
  // range. createTerm above passes on a list of any length.
  DagNode* createDagNode(const Vector<DagNode*>& args) override { return new MiniDagNode(this, args[0], args[1]); }
  void pushRedexPositions(DagNode*, Vector<RedexPosition>&, int) override {}
  Term* dagToTerm(DagNode*) override { return nullptr; }
  // Hands back the node itself, while canonicalCopyAlways has to give a new one and clones it.
  DagNode* canonicalCopy(DagNode* d, HashConsSet*) override { return d; }
  DagNode* canonicalCopyAlways(DagNode* d, HashConsSet*) override { return d->makeClone(); }
};

using TestBinary = Concrete<BinarySymbol>;
using TestAssociative = Concrete<AssociativeSymbol>;

std::string
show(const Vector<int>& v)
{
  std::ostringstream s;
  for (int i = 0; i < v.length(); ++i)
    s << (i == 0 ? "" : " ") << v[i];
  return s.str();
}

// Sorts A < B and a binary operator f over them.
struct Signature : BareModule
{
  Sort* a;
  Sort* b;
  MiniSymbol* e;

  // The sorts are closed before the first declaration, but the signature is not compiled: each
  // test first adds its own operators and then calls compileSignature. The constant e has the
  // smaller sort A, which the collapse cases below depend on.
  Signature()
  {
    a = sort("A");
    b = sort("B");
    subsort(a, b);
    closeSorts();
    e = symbol("e", 0);
    declare(e, {a});
  }

  // Returns the symbol with its own type, so a test can create, insert and keep it in one
  // expression.
  template<class S>
  S*
  add(S* s)
  {
    module->insertSymbol(s);
    return s;
  }
};
}  // namespace

TEST(BinarySymbol, SymmetricStrategies)
{
  struct Case
  {
    std::vector<int> user;
    bool memo;
    int permute;
    bool standard;
    const char* strategy;
  };
  // A user strategy is made symmetric. {0, 2, 0} names only argument 2 and becomes "0 1 2 0"; {1}
  // alone is widened to both arguments and is then the standard strategy. The standard one is
  // stored as an empty list, except with memo, where it is spelled out as "1 2 0". The doubled 0
  // of {0, 0} shrinks to one.
  Case cases[] = {
    {{}, false, BinarySymbol::EAGER, true, ""},
    {{}, true, BinarySymbol::EAGER, false, "1 2 0"},
    {{0, 0}, false, BinarySymbol::LAZY, false, "0"},
    {{0, 2, 0}, false, BinarySymbol::SEMI_EAGER, false, "0 1 2 0"},
    {{2, 1, 0}, false, BinarySymbol::EAGER, true, ""},
    {{1}, false, BinarySymbol::EAGER, true, ""},
  };
  for (const Case& k : cases)
    {
      Vector<int> user;
      for (int i : k.user)
        user.append(i);
      TestAssociative f(Token::encode("f"), user, k.memo);
      EXPECT_EQ(f.getPermuteStrategy(), k.permute) << show(user);
      EXPECT_EQ(f.standardStrategy(), k.standard) << show(user);
      EXPECT_EQ(show(f.getStrategy()), k.strategy) << show(user);
    }
}

TEST(BinarySymbol, FreezingOneArgumentFreezesBoth)
{
  struct Case
  {
    std::vector<int> frozen;
    const char* result;
  };
  // Positions count from 0. Naming either argument freezes both, and an empty set freezes none.
  Case cases[] = {{{1}, "{0, 1}"}, {{0}, "{0, 1}"}, {{}, "{}"}, {{0, 1}, "{0, 1}"}};
  for (const Case& k : cases)
    {
      TestAssociative f(Token::encode("f"), Vector<int>(), false);
      NatSet frozen;
      for (int i : k.frozen)
        frozen.insert(i);
      // The set goes in through the Strategy base and is read back through f, so the widening must
      // also happen for a caller that knows only the base.
      static_cast<Strategy&>(f).setFrozen(frozen);
      std::ostringstream out;
      out << f.getFrozen();
      EXPECT_EQ(out.str(), k.result);
    }
}

TEST(BinarySymbol, CollapseWarnings)
{
  enum Check
  {
    LEFT,
    RIGHT,
    IDEMPOTENCE
  };
  struct Case
  {
    Check check;
    // Declarations beyond f : B B -> B, as (first, second, range) with 0
    // for A and 1 for B.
    int first, second, range;
    // Turns the first declaration into f : B B -> A, which the idempotence case needs.
    bool replaceBB;
    const char* warning;
  };
  // With f : A B -> A and the identity e of sort A, f(e, Y) for Y of sort B has sort A but
  // collapses to Y of sort B, which is larger. The right case is its mirror image. With A A -> A a
  // sort A result collapses only to another A, so nothing is reported. For idempotence, B B -> A
  // gives f(Y, Y) sort A while Y has sort B.
  Case cases[] = {
    {LEFT, 0, 1, 0, false,
     "Warning: sort declarations for operator f with left identity e can cause collapse from sort A to B "
     "(collapsing to a larger or incomparable sort is illegal).\n"},
    {RIGHT, 1, 0, 0, false,
     "Warning: sort declarations for operator f with right identity e can cause collapse from sort A to sort B "
     "(collapsing to a larger or incomparable sort is illegal).\n"},
    {LEFT, 0, 0, 0, false, ""},
    {IDEMPOTENCE, 0, 0, 0, true,
     "Warning: sort declarations for idempotent operator f can cause collapse from sort A to sort B (collapsing to "
     "a larger or incomparable sort is illegal).\n"},
  };
  for (const Case& k : cases)
    {
      Signature sig;
      Sort* sorts[2] = {sig.a, sig.b};
      TestBinary* f = sig.add(new TestBinary(Token::encode("f"), false, new MiniTerm(sig.e)));
      BareModule::declare(f, {sig.b, sig.b, k.replaceBB ? sig.a : sig.b});
      BareModule::declare(f, {sorts[k.first], sorts[k.second], sorts[k.range]});
      // The collapse checks look up sorts in the compiled table and need the identity's sort, so
      // compiling comes first, then processIdentity, then the check.
      sig.compileSignature();
      f->processIdentity();
      std::string err = captureStderr([&] {
        if (k.check == LEFT)
          f->checkLeftIdentityCollapse();
        else if (k.check == RIGHT)
          f->checkRightIdentityCollapse();
        else
          f->checkIdempotenceCollapse();
      });
      EXPECT_EQ(err, k.warning);
      // A warning about an identity goes with a flag on its own side only; the idempotence warning
      // leaves both flags false.
      bool changes = k.check != IDEMPOTENCE && k.warning[0] != '\0';
      EXPECT_EQ(f->leftIdentityCollapseChangesSort(), k.check == LEFT && changes);
      EXPECT_EQ(f->rightIdentityCollapseChangesSort(), k.check == RIGHT && changes);
    }
}

TEST(BinarySymbol, IdentityWarnings)
{
  struct Case
  {
    const char* what;
    const char* warning;
  };
  Case cases[] = {
    {"variable", "Warning: line 7: identity element X:A for operator f contains variables.\n"},
    {"error sort", "Warning: line 7: identity element k for operator f has error sort.\n"},
    {"own identity", "Warning: line 7: associative operator f occurs on top of its own identity.\n"},
  };
  for (const Case& k : cases)
    {
      Signature sig;
      MiniSymbol* kindLevel = sig.symbol("k", 0);
      // Sort 0 of the kind is the error sort, so k is a constant without a proper sort.
      BareModule::declare(kindLevel, {sig.a->getKind()->getSort(0)});
      VariableSymbol* var = sig.add(new VariableSymbol(Token::encode("A-var")));
      BareModule::declare(var, {sig.a});
      // Made without an identity, since one case builds the identity from f itself, as f(e, e),
      // and f has to exist for that.
      TestAssociative* f = sig.add(new TestAssociative(Token::encode("f"), Vector<int>(), false));
      BareModule::declare(f, {sig.b, sig.b, sig.b});
      sig.compileSignature();
      Term* identity;
      std::string what = k.what;
      if (what == "variable")
        identity = new VariableTerm(var, Token::encode("X"));
      else if (what == "error sort")
        identity = new MiniTerm(kindLevel);
      else
        identity = new MiniTerm(f, new MiniTerm(sig.e), new MiniTerm(sig.e));
      // The line number is set before the identity is handed over, because processIdentity prints
      // it.
      identity->setLineNumber(7);
      f->setIdentity(identity);
      std::string err = captureStderr([&] { f->processIdentity(); });
      EXPECT_EQ(err, k.warning) << k.what;
    }
}

TEST(AssociativeSymbol, NonAssociativeDeclarationsAreCounted)
{
  // f : A B -> B and f : B A -> A with A and B incomparable below T.
  BareModule m;
  auto [a, b, t] = m.sorts<3>("A B T", "A < T, B < T");
  TestAssociative* f = new TestAssociative(Token::encode("f"), Vector<int>(), false);
  m.module->insertSymbol(f);
  BareModule::declare(f, {a, b, b});
  BareModule::declare(f, {b, a, a});
  // Only the declarations are compiled here. The associativity check runs later in
  // finalizeSortInfo, so its warning can be captured on its own.
  for (Symbol* s : m.module->getSymbols())
    s->compileOpDeclarations();
  // The triples by their definition.
  const ConnectedComponent* kind = a->getKind();
  int n = kind->getNrSorts();
  // Two steps through the table give the sort index of f applied to sorts x and y. For example (A,
  // A, B) is a bad triple: A A fits no declaration, so the left grouping ends in the error sort,
  // while A (A B) is A B and has sort B.
  auto sortOf = [&](int x, int y) { return f->traverse(f->traverse(0, x), y); };
  long count = 0;
  int first[3] = {-1, -1, -1};
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      for (int z = 1; z < n; ++z)
        if (sortOf(sortOf(x, y), z) != sortOf(x, sortOf(y, z)))
          {
            // The loops run in lexicographic order, so the triple kept here is the first one in
            // the same order as the warning's.
            if (count++ == 0)
              {
                first[0] = x;
                first[1] = y;
                first[2] = z;
              }
          }
  // Without a bad triple the entries of first would still be -1 and could not index the kind's
  // sorts.
  ASSERT_GT(count, 0);
  std::ostringstream expected;
  expected << "Warning: sort declarations for associative operator f are non-associative on " << count << " out of "
           << n * n * n << " sort triples. First such triple is (" << kind->getSort(first[0]) << ", "
           << kind->getSort(first[1]) << ", " << kind->getSort(first[2]) << ").\n";
  std::string err = captureStderr([&] { f->finalizeSortInfo(); });
  EXPECT_EQ(err, expected.str());
  EXPECT_EQ(f->getUniformSort(), nullptr);
}

TEST(AssociativeSymbol, UniformSortsBoundsAndStructures)
{
  // A < S and, in the third case, B < S too.
  struct Case
  {
    const char* declarations;
    bool uniform;
    int boundS, boundA;
    AssociativeSymbol::Structure structureS, structureA;
  };
  const int unbounded = AssociativeSymbol::UNBOUNDED;
  // With S S -> S alone, no product has sort A, so A holds at most one argument: bound 1 and no
  // structure. Adding A A -> A makes products of A's have sort A at any length, so the bound goes.
  // With A B -> A as well, a further B on the right keeps sort A although B is not below A, and A
  // is then only a limit sort.
  Case cases[] = {
    {"SS>S", true, unbounded, 1, AssociativeSymbol::PURE_SORT, AssociativeSymbol::UNSTRUCTURED},
    {"SS>S AA>A", false, unbounded, unbounded, AssociativeSymbol::PURE_SORT, AssociativeSymbol::PURE_SORT},
    {"SS>S AA>A AB>A", false, unbounded, unbounded, AssociativeSymbol::PURE_SORT, AssociativeSymbol::LIMIT_SORT},
  };
  for (const Case& k : cases)
    {
      BareModule m;
      auto [a, s, b] = m.sorts<3>("A S B", "A < S, B < S");
      TestAssociative* f = new TestAssociative(Token::encode("f"), Vector<int>(), false);
      m.module->insertSymbol(f);
      std::istringstream in(k.declarations);
      std::string d;
      auto sortNamed = [&](char c) { return c == 'A' ? a : (c == 'B' ? b : s); };
      // A declaration is read by position: characters 0 and 1 are the arguments, character 2 is
      // the ">" and character 3 the range.
      while (in >> d)
        BareModule::declare(f, {sortNamed(d[0]), sortNamed(d[1]), sortNamed(d[3])});
      std::string err = captureStderr([&] { m.compileSignature(); });
      EXPECT_EQ(f->getUniformSort() == s, k.uniform) << k.declarations;
      // Standard error is compared only for the uniform case. In the last one (A B) B has sort A
      // but A (B B) has sort S, so the declarations are not associative.
      if (k.uniform)
        {
          EXPECT_EQ(err, "");
        }
      EXPECT_EQ(f->sortBound(s), k.boundS) << k.declarations;
      EXPECT_EQ(f->sortBound(a), k.boundA) << k.declarations;
      EXPECT_EQ(f->sortStructure(s), k.structureS) << k.declarations;
      EXPECT_EQ(f->sortStructure(a), k.structureA) << k.declarations;
      EXPECT_EQ(f->sortStructure(a->getKind()->getSort(0)), AssociativeSymbol::PURE_SORT);
    }
}

TEST(AssociativeSymbol, FlattenedSortsCollapsesAndConstructors)
{
  BareModule m;
  auto [a, s] = m.sorts<2>("A S", "A < S");
  MiniSymbol* c = m.symbol("c", 0);
  BareModule::declare(c, {a});
  MiniSymbol* d = m.symbol("d", 0);
  BareModule::declare(d, {s});
  TestAssociative* f = new TestAssociative(Token::encode("f"), Vector<int>(), false);
  m.module->insertSymbol(f);
  BareModule::declare(f, {s, s, s});
  TestAssociative* g = new TestAssociative(Token::encode("g"), Vector<int>(), false);
  m.module->insertSymbol(g);
  BareModule::declare(g, {s, s, s});
  // The false marks this declaration as no constructor, unlike g's other one.
  BareModule::declare(g, {a, a, a}, false);
  VariableSymbol* varA = new VariableSymbol(Token::encode("A-var"));
  m.module->insertSymbol(varA);
  BareModule::declare(varA, {a});
  VariableSymbol* varS = new VariableSymbol(Token::encode("S-var"));
  m.module->insertSymbol(varS);
  BareModule::declare(varS, {s});
  // Running under the capture keeps anything compiling prints out of the test output; the text
  // itself is dropped.
  captureStderr([&] { m.compileSignature(); });

  Vector<Term*> args;
  args.append(new MiniTerm(c));
  args.append(new MiniTerm(c));
  args.append(new MiniTerm(c));
  Term* ccc = new MiniTerm(g, args);
  // The term is flat with three arguments, so the sort is folded from the left: A A gives A, and A
  // with the third A gives A again. In the mixed list below, A with S gives S, which the last c
  // cannot lower.
  g->fillInSortInfo(ccc);
  EXPECT_EQ(ccc->getSort(), a);
  Vector<Term*> mixed;
  mixed.append(new MiniTerm(c));
  mixed.append(new MiniTerm(d));
  mixed.append(new MiniTerm(c));
  Term* cdc = new MiniTerm(g, mixed);
  g->fillInSortInfo(cdc);
  EXPECT_EQ(cdc->getSort(), s);
  ccc->deepSelfDestruct();
  cdc->deepSelfDestruct();

  // Terms of sort A are single arguments of f, terms of sort S need not be.
  struct Case
  {
    Symbol* collapse;
    bool mightCollapse;
  };
  // Collapsing to f itself might put f on top. A variable of sort A cannot stand for a product of
  // f, as f only yields S; one of sort S can. The constant c is a different symbol and never has f
  // on top.
  Case cases[] = {{f, true}, {varA, false}, {varS, true}, {c, false}};
  for (const Case& k : cases)
    {
      // Each case starts from a fresh pattern, since collapse symbols would otherwise add up from
      // case to case.
      Term* pattern = new MiniTerm(d);
      pattern->addCollapseSymbol(k.collapse);
      EXPECT_EQ(f->mightCollapseToThis(pattern), k.mightCollapse);
      pattern->deepSelfDestruct();
    }

  MiniDagNode x(c);
  EXPECT_TRUE(f->isConstructor(&x));
  // The same node gets different answers because g has a declaration that is no constructor.
  EXPECT_FALSE(g->isConstructor(&x));
}

TEST(BinarySymbol, SwappedDeclarations)
{
  BareModule m;
  auto [a, b, c] = m.sorts<3>("A B C", "A < C, B < C");
  TestBinary* f = new TestBinary(Token::encode("f"), false);
  m.module->insertSymbol(f);
  BareModule::declare(f, {a, b, c}, true);
  BareModule::declare(f, {b, a, c}, false);
  BareModule::declare(f, {a, a, c}, true);
  // One declaration is added, the mirror of A B -> C. B A -> C was there already, but not as a
  // constructor, so the new one carries the flag. A A -> C is its own mirror, which leaves 3 + 1 =
  // 4.
  f->addSwappedDeclarations();
  const Vector<OpDeclaration>& declarations = f->getOpDeclarations();
  ASSERT_EQ(declarations.length(), 4);
  const Vector<Sort*>& added = declarations[3].getDomainAndRange();
  EXPECT_EQ(added[0], b);
  EXPECT_EQ(added[1], a);
  EXPECT_EQ(added[2], c);
  EXPECT_TRUE(declarations[3].isConstructor());
  // Constructor and other declarations are mixed, so no single answer holds for the whole symbol.
  EXPECT_EQ(f->getConstructorStatus(), SortTable::IS_COMPLEX);
}

TEST(BinarySymbol, IdentityQueries)
{
  Signature sig;
  MiniSymbol* d = sig.symbol("d", 0);
  BareModule::declare(d, {sig.b});
  MiniSymbol* h = sig.symbol("h", 1);
  BareModule::declare(h, {sig.b, sig.b});
  VariableSymbol* varA = sig.add(new VariableSymbol(Token::encode("A-var")));
  BareModule::declare(varA, {sig.a});
  VariableSymbol* varB = sig.add(new VariableSymbol(Token::encode("B-var")));
  BareModule::declare(varB, {sig.b});
  TestBinary* plain = sig.add(new TestBinary(Token::encode("plain"), false));
  BareModule::declare(plain, {sig.b, sig.b, sig.b});
  TestBinary* f = sig.add(new TestBinary(Token::encode("f"), false, new MiniTerm(sig.e)));
  BareModule::declare(f, {sig.b, sig.b, sig.b});
  // g's identity contains f.
  TestBinary* g =
    sig.add(new TestBinary(Token::encode("g"), false, new MiniTerm(f, new MiniTerm(sig.e), new MiniTerm(sig.e))));
  BareModule::declare(g, {sig.b, sig.b, sig.b});
  sig.compileSignature();
  f->processIdentity();
  // A symbol without an identity reports 0; f, whose identity e does not contain f, reports -1.
  EXPECT_EQ(plain->getIdentityContainsSelf(), 0);
  EXPECT_EQ(f->getIdentityContainsSelf(), -1);
  // With an identity f(e, X) can collapse to X, so the top symbol may change and f is not stable.
  EXPECT_TRUE(plain->isStable());
  EXPECT_FALSE(f->isStable());

  struct Case
  {
    Term* pattern;
    bool mightMatch;
  };
  Term* eWithCollapse = new MiniTerm(d);
  // The pattern is d, but it may collapse to e, and that alone is enough for a possible match.
  eWithCollapse->addCollapseSymbol(sig.e);
  // The identity e has sort A, which lies below B, so variables of both sorts can take it. The
  // bare d is another constant and cannot.
  Case cases[] = {
    {new MiniTerm(sig.e), true},
    {new VariableTerm(varA, Token::encode("X")), true},
    {new VariableTerm(varB, Token::encode("Y")), true},
    {new MiniTerm(d), false},
    {eWithCollapse, true},
  };
  for (const Case& k : cases)
    {
      EXPECT_EQ(f->identityMightMatch(k.pattern), k.mightMatch);
      // Without an identity there is nothing to match, whatever the pattern.
      EXPECT_FALSE(plain->identityMightMatch(k.pattern));
    }

  NatSet visited;
  Term* gdd = new MiniTerm(g, new MiniTerm(d), new MiniTerm(d));
  // No f is written in g(d, d), but g's identity is f(e, e), so f might appear through it.
  EXPECT_TRUE(f->mightOccurIn(gdd, visited));
  // The set remembers what a search has already looked at, so it is emptied before each new
  // question; old entries could cut the next search short.
  visited.makeEmpty();
  Term* hd = new MiniTerm(h, new MiniTerm(d));
  EXPECT_FALSE(f->mightOccurIn(hd, visited));
  visited.makeEmpty();
  EXPECT_FALSE(g->mightOccurIn(hd, visited));

  f->setIdentity(new MiniTerm(sig.e));
  // Setting an identity again on a symbol whose identity was already processed leaves the earlier
  // answer in place.
  EXPECT_EQ(f->getIdentityContainsSelf(), -1);
  for (const Case& k : cases)
    k.pattern->deepSelfDestruct();
  gdd->deepSelfDestruct();
  hd->deepSelfDestruct();
}
