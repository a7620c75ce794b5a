// The persistent deque: random pushes and pops at both ends on many
// versions that share cells, checked against a plain deque of each
// version; the halving that refills an empty side; pops that need no new
// cell; cached sequence sorts; and deques surviving collections while a
// queue runs through a bounded amount of memory.
#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "ListModule.hh"
#include "core/memory/DagMemory.hh"
#include "core/memory/DagRoot.hh"
#include "core/LhsAutomaton.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/RewritingContext.hh"
#include "theories/au/AU_StackDeque.hh"
#include "theories/au/AU_StackNode.hh"

namespace
{
std::vector<DagNode*>
elementsOf(const AU_StackDeque& d)
{
  std::vector<DagNode*> v;
  for (AU_DequeCursor c(d); c.valid(); c.next())
    v.push_back(c.getDagNode());
  return v;
}

std::vector<DagNode*>
arrayOf(const AU_StackDeque& d)
{
  std::vector<DagNode*> v(d.getSize());
  d.toArray(v.data());
  return v;
}

// Every cell below the top of a stack holds four elements.
bool
wellFormed(const AU_StackNode* stack)
{
  for (const AU_StackNode* c = stack == nullptr ? nullptr : stack->getNext(); c != nullptr; c = c->getNext())
    {
      if (c->firstUsedSlot() != 0)
        return false;
    }
  return true;
}

TEST(DequeTest, VersionsSharingCellsKeepTheirElements)
{
  ListModule m(ListModule::BOTH_IDS);
  std::vector<DagNode*> pool;
  for (int i = 0; i < 40; ++i)
    pool.push_back(m.subject(m.g(m.c(i % 4))));
  struct Version
  {
    AU_StackDeque deque;
    std::deque<DagNode*> model;
  };
  std::vector<Version> versions(1);
  std::mt19937 random(7);
  for (int step = 0; step < 4000; ++step)
    {
      Version v = versions[random() % versions.size()];
      int op = random() % 6;
      DagNode* d = pool[random() % pool.size()];
      if (op < 2 || v.model.empty())
        {
          v.deque.pushLeft(d);
          v.model.push_front(d);
        }
      else if (op < 4)
        {
          v.deque.pushRight(d);
          v.model.push_back(d);
        }
      else if (op == 4)
        {
          ASSERT_EQ(v.deque.topLeft(), v.model.front());
          v.deque.popLeft();
          v.model.pop_front();
        }
      else
        {
          ASSERT_EQ(v.deque.topRight(), v.model.back());
          v.deque.popRight();
          v.model.pop_back();
        }
      ASSERT_TRUE(wellFormed(v.deque.getLeft()) && wellFormed(v.deque.getRight()));
      versions.push_back(v);
    }
  for (const Version& v : versions)
    {
      std::vector<DagNode*> expected(v.model.begin(), v.model.end());
      EXPECT_EQ(elementsOf(v.deque), expected);
      EXPECT_EQ(arrayOf(v.deque), expected);
    }
}

TEST(DequeTest, AnEmptySideIsRefilledByHalvingTheOther)
{
  ListModule m(ListModule::BOTH_IDS);
  std::vector<DagNode*> e;
  for (int i = 0; i < 9; ++i)
    e.push_back(m.subject(m.g(m.c(i % 4))));
  // Nine elements on the right stack; reading the left end splits it into
  // the four nearest the right end and five on the left.
  AU_StackDeque d;
  for (DagNode* x : e)
    d.pushRight(x);
  ASSERT_EQ(d.getLeft(), nullptr);
  EXPECT_EQ(d.topLeft(), e[0]);
  const AU_StackNode* right = d.getRight();
  EXPECT_EQ(right->firstUsedSlot(), 0);
  EXPECT_EQ(right->getNext(), nullptr);
  const AU_StackNode* left = d.getLeft();
  EXPECT_EQ(left->firstUsedSlot(), 3);
  ASSERT_NE(left->getNext(), nullptr);
  EXPECT_EQ(left->getNext()->firstUsedSlot(), 0);
  EXPECT_EQ(elementsOf(d), e);
  // A single element on the right moves to the left as it is.
  AU_StackDeque one;
  one.pushRight(e[0]);
  const AU_StackNode* cell = one.getRight();
  EXPECT_EQ(one.topLeft(), e[0]);
  EXPECT_EQ(one.getLeft(), cell);
}

TEST(DequeTest, PoppingTheLastElementOfACellReusesTheCellBelow)
{
  ListModule m(ListModule::BOTH_IDS);
  AU_StackNode* s = nullptr;
  for (int i = 0; i < 5; ++i)
    s = AU_StackNode::pushOne(s, m.subject(m.c(i % 4)));
  ASSERT_EQ(s->firstUsedSlot(), 3);
  EXPECT_EQ(AU_StackNode::popOne(s), s->getNext());
}

TEST(DequeTest, SequenceSortsAreCachedAndTheStacksLeftIntact)
{
  ListModule m(ListModule::BOTH_IDS);
  // Built right-nested, the list is a deque after reduction.
  Term* nested = m.c(0);
  for (int i = 0; i < 22; ++i)
    nested = m.list({m.c(i % 3), nested});
  DagNode* d = m.reduced(nested);
  ASSERT_TRUE(static_cast<AU_BaseDagNode*>(d)->isDeque());
  AU_StackDeque deque = static_cast<AU_DequeDagNode*>(d)->getDeque();
  std::vector<DagNode*> before = elementsOf(deque);
  int sort = deque.dequeSort(m.cat());
  EXPECT_EQ(elementsOf(deque), before);
  EXPECT_EQ(sort, d->getSortIndex());
  // Pushing one more element onto the left leaves the cells below with
  // their cached sorts; the sort of the longer sequence agrees.
  AU_StackDeque longer = deque;
  longer.pushLeft(m.subject(m.c(1)));
  EXPECT_EQ(longer.dequeSort(m.cat()), sort);
}

// A queue of 1000 elements, pushed at the left and popped at the right
// 100000 times, while collections run: the elements stay in order and the
// live cells stay bounded by the queue's length.
TEST(DequeTest, AQueueRunsInBoundedMemory)
{
  ListModule m(ListModule::BOTH_IDS);
  ListModule::Pattern* popRight = m.compile(m.list({m.listVar("L"), m.eltVar("E")}));
  std::vector<DagNode*> elements;
  for (int i = 0; i < 4; ++i)
    elements.push_back(m.subject(m.c(i)));
  Term* nested = m.c(0);
  for (int i = 1; i < 1000; ++i)
    nested = m.list({m.c(i % 4), nested});
  DagRoot queue(m.reduced(nested));
  int maxLive = 0;
  for (int step = 0; step < 100000; ++step)
    {
      Vector<DagNode*> args(2);
      args[0] = elements[step % 4];
      args[1] = queue.getNode();
      RewritingContext push(m.cat()->createDagNode(args));
      push.reduce();
      ASSERT_TRUE(static_cast<AU_BaseDagNode*>(push.root())->isDeque());
      RewritingContext pop(2);
      pop.clear(2);
      Subproblem* sp;
      ASSERT_TRUE(popRight->automaton->match(push.root(), pop, sp));
      ASSERT_EQ(sp, nullptr);
      queue.setNode(pop.value(0));
      if (DagMemory::needToCollect())
        {
          DagMemory::collectGarbage();
          maxLive = std::max(maxLive, DagMemory::getNrNodesInUse());
        }
    }
  EXPECT_EQ(static_cast<AU_DequeDagNode*>(queue.getNode())->nrArgs(), 1000);
  EXPECT_GT(maxLive, 0);
  // 1000 elements need 250 full cells; copies of partly filled top cells
  // and the modules' own dags come on top.
  EXPECT_LT(maxLive, 2000);
  delete popRight;
}
}  // namespace
