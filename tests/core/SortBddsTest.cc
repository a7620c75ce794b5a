// The BDD encoding of sorts and of operators' sort functions.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/SortBdds.hh"
#include "foundation/BddSession.hh"

namespace
{
// Whether the diagram holds where variables first.. encode `value`.
bool
holdsAt(const SortBdds& bdds, const Bdd& diagram, int first, int nrBits, int value)
{
  // The index BDD fixes the given variables to the bits of the value, so a non-false conjunction
  // means the diagram can hold there. That is a plain yes or no as long as the diagram depends on
  // no other variables.
  return !(diagram & bdds.makeIndexBdd(first, nrBits, value)).isFalse();
}

// Decodes a vector of constant BDDs.
int
decode(const Vector<Bdd>& bits)
{
  // Bit 0 comes first: false, true decodes to 2. An empty vector gives 0.
  int value = 0;
  for (int i = 0; i < bits.length(); ++i)
    {
      // A bit that still depends on a variable fails the test but does not stop the decoding; it
      // counts as 0.
      EXPECT_TRUE(bits[i].isTrue() || bits[i].isFalse());
      if (bits[i].isTrue())
        value |= 1 << i;
    }
  return value;
}

// Counts how often the sort function is really computed, then leaves the work to MiniSymbol, so a
// test can tell a cached answer from a new one.
class CountingSymbol : public MiniSymbol
{
public:
  CountingSymbol(const char* name, int arity) : MiniSymbol(name, arity) {}
  void
  computeSortFunctionBdds(const SortBdds& sortBdds, Vector<Bdd>& sortFunctionBdds) const override
  {
    ++calls;
    MiniSymbol::computeSortFunctionBdds(sortBdds, sortFunctionBdds);
  }
  // Mutable because the overridden method that counts is const.
  mutable int calls = 0;
};
}  // namespace

TEST(SortBdds, BitsPerKind)
{
  struct Case
  {
    int nrSorts;
    int nrBits;
  };
  // Indices run from 0 to nrSorts - 1, so 8 sorts end at 7 and fit in 3 bits, while 9 sorts need a
  // fourth bit for index 8.
  for (Case k : {Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 3}, Case{8, 3}, Case{9, 4}})
    EXPECT_EQ(SortBdds::calculateNrBits(k.nrSorts), k.nrBits) << k.nrSorts;
}

TEST(SortBdds, LeqSetsAndStrictOrder)
{
  BddSession session;
  BareModule m;
  Sort* a = m.sort("A");
  Sort* b = m.sort("B");
  m.subsort(a, b);
  Sort* c = m.sort("C");
  m.closeSorts();
  SortBdds bdds(m.module);
  // The error sort counts too: A, B and error make three sorts and need 2 bits, C and error need
  // 1. The maximum is taken over the kinds.
  ASSERT_EQ(bdds.getMaxNrBits(), 2);
  EXPECT_EQ(bdds.getNrBits(0), 2);
  EXPECT_EQ(bdds.getNrBits(1), 1);
  Sort* error = a->getKind()->getSort(0);
  struct Case
  {
    Sort* sort;
    const char* members;  // encodings 0..3
  };
  // The encodings are error 0, B 1 and A 2, so the sorts at or below B are 1 and 2. Encoding 3
  // belongs to no sort and stays outside even the set of the error sort.
  Case cases[] = {{b, "0110"}, {a, "0010"}, {error, "1110"}};
  for (const Case& k : cases)
    {
      std::string members;
      for (int v = 0; v < 4; ++v)
        members += holdsAt(bdds, bdds.getLeqRelation(k.sort->getIndexWithinModule()), 0, 2, v) ? '1' : '0';
      EXPECT_EQ(members, k.members) << k.sort;
    }
  EXPECT_TRUE(holdsAt(bdds, bdds.getLeqRelation(c->getIndexWithinModule()), 0, 1, 1));
  EXPECT_FALSE(holdsAt(bdds, bdds.getLeqRelation(c->getIndexWithinModule()), 0, 1, 0));

  // The first index sits in variables 0 and 1, the second in 2 and 3; the relation holds when the
  // first sort is strictly greater.
  const Bdd& gt = bdds.getGtRelation(0);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      {
        bool expected = (x == 0 && (y == 1 || y == 2)) || (x == 1 && y == 2);
        Bdd point = bdds.makeIndexBdd(0, 2, x) & bdds.makeIndexBdd(2, 2, y);
        EXPECT_EQ(!(gt & point).isFalse(), expected) << x << ", " << y;
      }
  // Variable 0 is the low bit, so 2 is "not 0, and 1". Equal diagrams share one node, which is why
  // ids can be compared.
  EXPECT_EQ(bdds.makeIndexBdd(0, 2, 2).id(), (Bdd(bdd_nithvar(0)) & bdd_ithvar(1)).id());
  // With no bits nothing is constrained, whatever the value.
  EXPECT_TRUE(bdds.makeIndexBdd(3, 0, 5).isTrue());
  EXPECT_EQ(bdds.makeVariableConjunction(1, 2).id(), (Bdd(bdd_ithvar(1)) & bdd_ithvar(2)).id());

  // The leq BDD moved to other variables, and composed with constants.
  Bdd moved = bdds.leqBddAtVariables(b, 4);
  Vector<Bdd> constant;
  for (int v = 0; v < 4; ++v)
    {
      EXPECT_EQ(holdsAt(bdds, moved, 4, 2, v), v == 1 || v == 2);
      // The vector is reused for each encoding and has to start empty.
      constant.contractTo(0);
      bdds.makeIndexVector(2, v, constant);
      // Constants in place of the variables leave a constant diagram; just A itself, encoding 2,
      // is at or below A.
      EXPECT_EQ(bdds.leqBddOfVector(a, constant).isTrue(), v == 2);
    }
}

TEST(SortBdds, ModulesWithLargeKindsRaiseTheVariableCount)
{
  BddSession session;
  BareModule m;
  Sort* top = m.sort("Top");
  for (int i = 0; i < 7; ++i)
    m.subsort(m.sort(("S" + std::to_string(i)).c_str()), top);
  m.closeSorts();
  // Top, its seven subsorts and the error sort.
  ASSERT_EQ(top->getKind()->getNrSorts(), 9);
  SortBdds bdds(m.module);
  EXPECT_EQ(bdds.getMaxNrBits(), 4);
  // A relation between two sorts needs two indices side by side, here 2 * 4 variables.
  EXPECT_GE(BddSession::getNrVariables(), 8);
}

TEST(SortBdds, SortFunctionsAgreeWithTheDiagram)
{
  BddSession session;
  // A < B < D, C < D in one kind; E < F in another; f : B E -> F,
  // f : A F -> E, f : D F -> F, f : C E -> E; k : B.
  BareModule m;
  auto [a, b, c, d, e, f] = m.sorts<6>("A B C D E F", "A < B < D, C < D, E < F");
  CountingSymbol* op = new CountingSymbol("f", 2);
  m.module->insertSymbol(op);
  BareModule::declare(op, {b, e, f});
  BareModule::declare(op, {a, f, e});
  BareModule::declare(op, {d, f, f});
  BareModule::declare(op, {c, e, e});
  CountingSymbol* k = new CountingSymbol("k", 0);
  m.module->insertSymbol(k);
  BareModule::declare(k, {b});
  // Whatever compiling these overlapping declarations prints is kept out of the test output and is
  // not checked.
  captureStderr([&] { m.compileSignature(); });
  SortBdds& bdds = *m.module->getSortBdds();

  const Vector<Bdd>& function = bdds.sortFunctionBdds(op);
  bdds.sortFunctionBdds(op);
  // Two requests, one computation: the second is answered from the stored result.
  EXPECT_EQ(op->calls, 1);
  int bits0 = bdds.getNrBits(op->domainComponent(0)->getIndexWithinModule());
  int bits1 = bdds.getNrBits(op->domainComponent(1)->getIndexWithinModule());
  // The result of f lies in the kind of its second argument, so it has as many bits as that
  // argument: 2 for E, F and error.
  EXPECT_EQ(function.length(), bits1);
  // Both loops start at 0, so error arguments are covered as well: 5 * 3 pairs.
  for (int s = 0; s < op->domainComponent(0)->getNrSorts(); ++s)
    for (int t = 0; t < op->domainComponent(1)->getNrSorts(); ++t)
      {
        Vector<Bdd> arguments;
        // The bits of the first argument must precede those of the second, since composition goes
        // by position in the vector.
        bdds.appendIndexVector(bits0, s, arguments);
        bdds.appendIndexVector(bits1, t, arguments);
        Vector<Bdd> result;
        bdds.composeSortFunction(op, arguments, result);
        // The symbol's own sort diagram is the reference: from node 0, one step per argument leads
        // to the index of the result sort.
        EXPECT_EQ(decode(result), op->traverse(op->traverse(0, s), t)) << s << ", " << t;
      }
  Vector<Bdd> constant;
  // Without arguments there is nothing to compose, so the sort function already consists of
  // constants that spell the index of B.
  constant = bdds.sortFunctionBdds(k);
  EXPECT_EQ(decode(constant), b->getIndexInKind());
}
