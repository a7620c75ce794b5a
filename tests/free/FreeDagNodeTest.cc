// Free dag nodes: inline and external arguments, the hash cache, ordering,
// copies with replacements and overwriting in place.
#include <gtest/gtest.h>

#include "core/memory/DagRoot.hh"
#include "core/RedexPosition.hh"
#include "support/TestModule.hh"

namespace
{
class Nodes : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    sort = m.sort("S");
    a = m.op("a", {}, sort);
    b = m.op("b", {}, sort);
    g = m.op("g", {sort}, sort);
    f = m.op("f", {sort, sort}, sort);
    t = m.op("t", {sort, sort, sort}, sort);
    q = m.op("q", {sort, sort, sort, sort, sort}, sort);
    m.close();
  }

  DagNode* A() { return TestModule::node(a); }
  DagNode* B() { return TestModule::node(b); }

  TestModule m;
  Sort* sort;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* g;
  FreeSymbol* f;
  FreeSymbol* t;
  FreeSymbol* q;
};

TEST_F(Nodes, HashIsCachedForEveryArityButThree)
{
  struct Row
  {
    FreeSymbol* symbol;
    bool cached;
  };
  for (Row r : {Row{a, true}, Row{g, true}, Row{f, true}, Row{t, false}, Row{q, true}})
    {
      int arity = r.symbol->getArity();
      auto make = [&] {
        Vector<DagNode*> args;
        for (int i = 0; i < arity; ++i)
          args.append(i % 2 == 0 ? A() : B());
        return r.symbol->createDagNode(args);
      };
      DagNode* d = make();
      DagNode* e = make();
      EXPECT_FALSE(d->isFlagged(DagNode::HASH_VALID));
      std::uint64_t h = d->hashValue();
      EXPECT_EQ(d->isFlagged(DagNode::HASH_VALID), r.cached) << arity;
      EXPECT_EQ(d->hashValue(), h);
      EXPECT_EQ(e->hashValue(), h);
      EXPECT_EQ(d->needsDestruction(), arity > 3);
    }
}

TEST_F(Nodes, OrderingLooksInsideOnlyWhenArgumentsDiffer)
{
  DagNode* shared = A();
  DagNode* x = TestModule::node(f, {shared, TestModule::node(g, {B()})});
  DagNode* y = TestModule::node(f, {shared, TestModule::node(g, {B()})});
  DagNode* z = TestModule::node(f, {shared, TestModule::node(g, {A()})});
  EXPECT_EQ(x->compare(y), 0);
  EXPECT_TRUE(x->equal(y));
  int xz = x->compare(z);
  EXPECT_NE(xz, 0);
  EXPECT_EQ(xz > 0, z->compare(x) < 0);
  // Symbols of different arity order by arity first.
  EXPECT_LT(A()->compare(x), 0);
  DagNode* wide1 = TestModule::node(q, {A(), A(), A(), A(), B()});
  DagNode* wide2 = TestModule::node(q, {A(), A(), A(), A(), B()});
  EXPECT_EQ(wide1->compare(wide2), 0);
  EXPECT_NE(wide1->compare(TestModule::node(q, {A(), A(), A(), A(), A()})), 0);
}

TEST_F(Nodes, CopiesReplaceExactlyTheArgumentsNamed)
{
  DagNode* x = A();
  DagNode* y = B();
  DagNode* z = TestModule::node(g, {A()});
  FreeDagNode* d = static_cast<FreeDagNode*>(TestModule::node(t, {x, y, z}));
  Vector<RedexPosition> stack;
  stack.append(RedexPosition(d, -1, -1));
  DagNode* r0 = B();
  DagNode* r2 = A();
  stack.append(RedexPosition(r0, 0, 0));
  stack.append(RedexPosition(r2, 0, 2));
  FreeDagNode* c = static_cast<FreeDagNode*>(d->copyWithRedexReplacements(stack, 1, 2));
  EXPECT_EQ(c->getArgument(0), r0);
  EXPECT_EQ(c->getArgument(1), y);
  EXPECT_EQ(c->getArgument(2), r2);
  EXPECT_EQ(c->getSortIndex(), Sort::SORT_UNKNOWN);

  FreeDagNode* w = static_cast<FreeDagNode*>(d->copyWithReplacement(1, r0));
  EXPECT_EQ(w->getArgument(0), x);
  EXPECT_EQ(w->getArgument(1), r0);
  EXPECT_EQ(w->getArgument(2), z);
}

TEST_F(Nodes, OverwritingKeepsTheMarkAndManagesArgumentArrays)
{
  // Onto a five-argument cell: its array goes (the sanitizer build checks
  // that nothing leaks) and the cell keeps only its MARKED bit.
  DagNode* wide = TestModule::node(q, {A(), A(), A(), A(), A()});
  wide->setFlags(DagNode::MARKED | DagNode::UNREWRITABLE);
  DagNode* source = TestModule::node(f, {A(), B()});
  source->setFlags(DagNode::REDUCED);
  source->setSortIndex(1);
  source->overwriteWithClone(wide);
  EXPECT_EQ(wide->symbol(), f);
  EXPECT_TRUE(wide->isMarked());
  EXPECT_TRUE(wide->isReduced());
  EXPECT_FALSE(wide->isUnrewritable());
  EXPECT_FALSE(wide->needsDestruction());
  EXPECT_EQ(wide->getSortIndex(), 1);
  wide->clearFlags(DagNode::MARKED);
  // And back onto a narrow cell: a fresh array of its own.
  DagNode* other = TestModule::node(q, {B(), B(), B(), B(), A()});
  other->overwriteWithClone(wide);
  EXPECT_TRUE(wide->needsDestruction());
  EXPECT_TRUE(wide->equal(other));
  EXPECT_NE(static_cast<FreeDagNode*>(wide)->argumentArray(), static_cast<FreeDagNode*>(other)->argumentArray());
}

// Lists of 10^6 nodes are compared, hashed and survive collections with
// constant stack depth.
TEST_F(Nodes, MillionNodeListsCompareHashAndSurviveCollection)
{
  constexpr int length = 1000000;
  DagNode* shared = A();
  auto list = [&](DagNode* last) {
    DagNode* l = last;
    for (int i = 0; i < length; ++i)
      l = TestModule::node(f, {shared, l});
    return l;
  };
  DagRoot one(list(A()));
  DagRoot two(list(A()));
  DagRoot three(list(B()));
  EXPECT_EQ(one.getNode()->compare(two.getNode()), 0);
  EXPECT_NE(one.getNode()->compare(three.getNode()), 0);
  EXPECT_EQ(one.getNode()->hashValue(), two.getNode()->hashValue());
  EXPECT_NE(one.getNode()->hashValue(), three.getNode()->hashValue());

  DagMemory::collectGarbage();
  // Cells that were not reached are handed out again; the lists must not
  // be among them.
  for (int i = 0; i < 3 * length; ++i)
    TestModule::node(g, {shared});
  int count = 0;
  DagNode* d = one.getNode();
  while (d->symbol() == f)
    {
      ASSERT_EQ(static_cast<FreeDagNode*>(d)->getArgument(0), shared);
      d = static_cast<FreeDagNode*>(d)->getArgument(1);
      ++count;
    }
  EXPECT_EQ(count, length);
  EXPECT_EQ(d->symbol(), a);
  EXPECT_EQ(one.getNode()->compare(two.getNode()), 0);
}
// The sweep hands the arrays of dead wide nodes back for reuse (a few of
// them late): no array may then belong to two nodes that are alive.
TEST_F(Nodes, ArraysOfDeadWideNodesGoOnlyToNewNodes)
{
  constexpr int length = 20000;
  // A rooted chain of wide nodes, each with a dead wide sibling made next
  // to it, so that the sweep meets dead arrays between live cells.
  DagNode* l = A();
  for (int i = 0; i < length; ++i)
    {
      TestModule::node(q, {B(), B(), B(), B(), B()});
      l = TestModule::node(q, {A(), B(), A(), B(), l});
    }
  DagRoot chain(l);
  DagMemory::collectGarbage();
  // New wide nodes, kept, take the dead ones' cells and arrays.
  DagNode* fresh = A();
  for (int i = 0; i < 2 * length; ++i)
    fresh = TestModule::node(q, {B(), A(), B(), A(), fresh});
  DagRoot kept(fresh);
  DagMemory::collectGarbage();
  auto count = [](DagNode* d, DagNode* x, DagNode* y) {
    int n = 0;
    while (d->symbol()->getArity() == 5)
      {
        auto* w = static_cast<FreeDagNode*>(d);
        for (int i = 0; i < 4; ++i)
          if (w->getArgument(i)->symbol() != (i % 2 == 0 ? x : y)->symbol())
            return -1;
        d = w->getArgument(4);
        ++n;
      }
    return n;
  };
  EXPECT_EQ(count(chain.getNode(), A(), B()), length);
  EXPECT_EQ(count(kept.getNode(), B(), A()), 2 * length);
}
}  // namespace
