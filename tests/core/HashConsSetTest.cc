// Sets of dags: structural equality, canonical sharing, sort takeover and
// protection from the collector.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/memory/DagMemory.hh"
#include "core/memory/DagNodeSet.hh"
#include "core/memory/HashConsSet.hh"
#include "core/memory/ProtectedDagNodeSet.hh"

namespace
{
class HashConsSetTest : public testing::Test
{
protected:
  HashConsSetTest()
  {
    Sort* s = m.sort("S");
    m.closeSortSet();
    a = m.op("a", {}, s);
    b = m.op("b", {}, s);
    f = m.op("f", {s, s}, s);
    m.closeSignatureAndFixUps();
    m.closeTheory();
  }

  // f(a, a) with two distinct a nodes.
  DagNode*
  faa()
  {
    DagNode* args[2] = {m.dag(m.term(a)), m.dag(m.term(a))};
    return new MiniDagNode(f, args);
  }

  MiniModule m;
  MiniSymbol* a;
  MiniSymbol* b;
  MiniSymbol* f;
};
}  // namespace

TEST_F(HashConsSetTest, DagNodeSetFindsEqualDags)
{
  DagNodeSet set;
  DagNode* first = faa();
  EXPECT_EQ(set.dagIndex(first), -1);  // empty
  EXPECT_EQ(set.insertDag(first), 0);
  EXPECT_EQ(set.insertDag(m.dag(m.term(b))), 1);
  DagNode* equal = faa();
  EXPECT_EQ(set.insertDag(equal), 0);
  EXPECT_EQ(set.dagAt(0), first);  // the second dag is not stored
  EXPECT_EQ(set.dagIndex(m.dag(m.term(f, {m.term(a), m.term(b)}))), -1);
}

TEST_F(HashConsSetTest, CanonicalCopiesShareTheirSubterms)
{
  HashConsSet set;
  DagNode* d = faa();
  int index = set.insertCanonical(d);
  MiniDagNode* canonical = static_cast<MiniDagNode*>(set.canonicalAt(index));
  EXPECT_NE(canonical, d);  // its arguments were not canonical
  EXPECT_EQ(canonical->arg(0), canonical->arg(1));
  EXPECT_EQ(set.insertCanonical(faa()), index);
  // A dag whose arguments are members, or become members on the way, is
  // entered as it is.
  DagNode* shared = m.dag(m.term(f, {m.term(b), m.term(b)}));
  EXPECT_EQ(set.canonicalAt(set.insertCanonical(shared)), shared);
  DagNode* args[2] = {canonical->arg(0), canonical->arg(0)};
  EXPECT_EQ(set.insertCanonical(new MiniDagNode(f, args)), index);

  DagNode* fresh = m.dag(m.term(b));
  int freshIndex = set.insertFreshCopy(fresh);
  EXPECT_NE(set.canonicalAt(freshIndex), fresh);  // never the given cell
  EXPECT_EQ(set.insertFreshCopy(m.dag(m.term(b))), freshIndex);
}

// An unknown sort index is -1, all bits set: the member takes over a known
// index and keeps its own when the newcomer's is unknown.
TEST_F(HashConsSetTest, AMemberTakesOverAKnownSort)
{
  HashConsSet set;
  DagNode* unsorted = m.dag(m.term(a));
  int index = set.insertCanonical(unsorted);
  DagNode* sorted = m.dag(m.term(a));
  sorted->setSortIndex(1);
  EXPECT_EQ(set.insertCanonical(sorted), index);
  EXPECT_EQ(set.canonicalAt(index)->getSortIndex(), 1);
  EXPECT_EQ(set.insertCanonical(m.dag(m.term(a))), index);
  EXPECT_EQ(set.canonicalAt(index)->getSortIndex(), 1);

  DagNode* other = m.dag(m.term(b));
  other->setSortIndex(1);
  int otherIndex = set.insertCanonical(other);
  EXPECT_EQ(set.insertCanonical(m.dag(m.term(b))), otherIndex);
  EXPECT_EQ(set.canonicalAt(otherIndex)->getSortIndex(), 1);
}

TEST_F(HashConsSetTest, ProtectedSetsKeepTheirMembers)
{
  ProtectedDagNodeSet protectedSet;
  HashConsSet hashConsSet;
  DagNodeSet plainSet;
  DagNode* p = faa();
  DagNode* plain = m.dag(m.term(b));
  protectedSet.insertDag(p);
  int index = hashConsSet.insertCanonical(faa());
  plainSet.insertDag(plain);
  DagMemory::collectGarbage();
  EXPECT_TRUE(p->isMarked());
  EXPECT_TRUE(static_cast<MiniDagNode*>(p)->arg(1)->isMarked());
  EXPECT_TRUE(hashConsSet.canonicalAt(index)->isMarked());
  EXPECT_FALSE(plain->isMarked());
}
