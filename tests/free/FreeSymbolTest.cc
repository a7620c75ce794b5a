// Free symbols: the class chosen by arity, strategy and memo flag, sorts
// from the diagrams, redex positions, canonical copies and the shared dag
// of a constant.
#include <gtest/gtest.h>

#include <typeinfo>

#include "core/memory/HashConsSet.hh"
#include "core/RedexPosition.hh"
#include "foundation/Token.hh"
#include "theories/free/FreeBinarySymbol.hh"
#include "theories/free/FreeNullarySymbol.hh"
#include "theories/free/FreeTernarySymbol.hh"
#include "theories/free/FreeUnarySymbol.hh"
#include "support/TestModule.hh"

namespace
{
// Checks what a free symbol settles from its declaration, then how the dags built over it behave.
// The first test calls the factory directly and so owns and deletes each symbol; the others
// declare sorts and operators through a local TestModule and close it before they build or reduce
// any dag. No state passes between tests. Expectations compare node pointers where sharing matters
// and text names or indices where only the value does.
TEST(FreeSymbols, ClassFollowsArityStrategyAndMemo)
{
  struct Row
  {
    int arity;
    std::initializer_list<int> strategy;
    bool memo;
    const std::type_info& expected;
  };
  const Row rows[] = {
    {0, {}, false, typeid(FreeNullarySymbol)},
    {1, {}, false, typeid(FreeUnarySymbol)},
    {2, {1, 2, 0}, false, typeid(FreeBinarySymbol)},
    {3, {1, 2, 3, 0}, false, typeid(FreeTernarySymbol)},
    {2, {2, 1, 0}, false, typeid(FreeSymbol)},
    {2, {1, 0, 2, 0}, false, typeid(FreeSymbol)},
    {2, {}, true, typeid(FreeSymbol)},
    {0, {}, true, typeid(FreeSymbol)},
    {4, {}, false, typeid(FreeSymbol)},
    {4, {1, 2, 3, 4, 0}, false, typeid(FreeSymbol)},
  };
  for (const Row& r : rows)
    {
      Vector<int> strategy;
      for (int s : r.strategy)
        strategy.append(s);
      FreeSymbol* s = FreeSymbol::createSymbol(Token::encode("f"), r.arity, strategy, r.memo);
      EXPECT_EQ(typeid(*s), r.expected) << r.arity;
      EXPECT_EQ(s->getArity(), r.arity);
      // Falling back to FreeSymbol does not by itself mean a non-standard strategy: the plain
      // arity 4 rows are standard too. The formula fits this table only; an arity 4 row with a
      // reordered strategy would need another condition.
      EXPECT_EQ(s->standardStrategy(), typeid(*s) != typeid(FreeSymbol) || (r.arity > 3 && !r.memo));
      delete s;
    }
}

TEST(FreeSymbols, SortsComeFromTheDiagram)
{
  TestModule m;
  Sort* big = m.sort("Big");
  Sort* small = m.sort("Small");
  m.subsort(small, big);
  FreeSymbol* a = m.op("a", {}, small);
  FreeSymbol* b = m.op("b", {}, big);
  FreeSymbol* f = m.op("f", {big, big}, big);
  // The last entry is the range and those before it the domain, so this adds Small Small -> Small
  // beside Big Big -> Big. It has to precede close().
  Vector<Sort*> smallDeclaration;
  smallDeclaration.append(small);
  smallDeclaration.append(small);
  smallDeclaration.append(small);
  f->addOpDeclaration(smallDeclaration, true);
  m.close();
  struct Row
  {
    Term* term;
    Sort* sort;
  };
  Row rows[] = {
    {m.app(a), small},
    {m.app(f, {m.app(a), m.app(a)}), small},
    {m.app(f, {m.app(a), m.app(b)}), big},
    {m.app(f, {m.app(f, {m.app(a), m.app(a)}), m.app(a)}), small},
  };
  for (const Row& r : rows)
    EXPECT_EQ(m.reduce(r.term).sort, Token::name(r.sort->id()));
}

TEST(FreeSymbols, RedexPositionsFollowTheStrategy)
{
  TestModule m;
  Sort* s = m.sort("S");
  FreeSymbol* a = m.op("a", {}, s);
  FreeSymbol* standard = m.op("f", {s, s}, s);
  FreeSymbol* lazy = m.op("g", {s, s}, s, {1, 0, 2, 0});
  m.close();
  for (FreeSymbol* f : {standard, lazy})
    {
      DagNode* d = TestModule::node(f, {TestModule::node(a), TestModule::node(a)});
      Vector<RedexPosition> stack;
      // The 7 is an arbitrary parent index, chosen to show that it is passed through to the pushed
      // positions.
      f->pushRedexPositions(d, stack, 7);
      ASSERT_EQ(stack.length(), 2);
      EXPECT_EQ(stack[0].getParentIndex(), 7);
      EXPECT_EQ(stack[1].getArgIndex(), 1);
      EXPECT_TRUE(stack[0].isEager());
      // Under 1 0 2 0 the second argument comes after the first 0, so it is not eager, while the
      // first argument is eager under both strategies.
      EXPECT_EQ(stack[1].isEager(), f == standard);
    }
}

TEST(FreeSymbols, CanonicalCopiesShareCanonicalArguments)
{
  TestModule m;
  Sort* s = m.sort("S");
  FreeSymbol* a = m.op("a", {}, s);
  FreeSymbol* b = m.op("b", {}, s);
  FreeSymbol* f = m.op("f", {s, s}, s);
  m.close();
  HashConsSet set;
  DagNode* first = TestModule::node(f, {TestModule::node(a), TestModule::node(b)});
  int i = set.insertCanonical(first);
  // All arguments canonical: the node itself is the member.
  EXPECT_EQ(set.canonicalAt(i), first);
  EXPECT_EQ(f->canonicalCopy(first, &set), first);
  DagNode* second = TestModule::node(f, {TestModule::node(a), TestModule::node(b)});
  EXPECT_EQ(set.insertCanonical(second), i);
  // Shares the canonical a but has a fresh b; that one non-canonical argument is enough to force a
  // new node, whose arguments are then both those of first.
  DagNode* third = TestModule::node(f, {static_cast<FreeDagNode*>(first)->getArgument(0), TestModule::node(b)});
  FreeDagNode* copy = static_cast<FreeDagNode*>(f->canonicalCopy(third, &set));
  EXPECT_NE(copy, third);
  EXPECT_EQ(copy->getArgument(0), static_cast<FreeDagNode*>(first)->getArgument(0));
  EXPECT_EQ(copy->getArgument(1), static_cast<FreeDagNode*>(first)->getArgument(1));
  // Unlike canonicalCopy, this makes a new node even when the arguments are already canonical.
  DagNode* always = f->canonicalCopyAlways(first, &set);
  EXPECT_NE(always, first);
  EXPECT_TRUE(always->equal(first));
}

TEST(FreeSymbols, ConstantDagIsSharedUntilReset)
{
  TestModule m;
  Sort* s = m.sort("S");
  FreeNullarySymbol* a = static_cast<FreeNullarySymbol*>(m.op("a", {}, s));
  m.close();
  DagNode* d = a->getConstantDag();
  EXPECT_EQ(a->getConstantDag(), d);
  EXPECT_TRUE(d->isReduced());
  // A constant has no arguments to step through, so entry 0 of the diagram is already its sort
  // index.
  EXPECT_EQ(d->getSortIndex(), a->getSortDiagram()[0]);
  a->reset();
  // getNode only reports the cached node, whereas getConstantDag builds one when there is none, so
  // the null check has to come first.
  EXPECT_EQ(a->getNode(), nullptr);
  EXPECT_NE(a->getConstantDag(), d);
}
}  // namespace
