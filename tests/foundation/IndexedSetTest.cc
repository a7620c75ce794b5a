// IndexedSet: permanent dense indices for distinct values, and copies that
// stand on their own.
#include <memory>

#include <gtest/gtest.h>

#include "foundation/IndexedSet.hh"
#include "foundation/NatSet.hh"

namespace
{
// Checks that insert() gives a new value the next index from 0 and a repeated value its old one,
// and that value() leads back. makeSet() builds the sets used as values. The second test destroys
// the original and goes on using its copies.
NatSet
makeSet(std::initializer_list<int> elements)
{
  NatSet s;
  for (int e : elements)
    s.insert(e);
  return s;
}
}

TEST(IndexedSet, DistinctValuesGetDenseIndices)
{
  IndexedSet<NatSet> states;
  struct Case
  {
    NatSet value;
    int index;
  };
  // {2, 100} and {100, 2} are equal sets and share index 1, while the empty set takes an index
  // like any other value.
  const Case cases[] = {
    {makeSet({1}), 0}, {makeSet({2, 100}), 1}, {makeSet({1}), 0},
    {NatSet(), 2}, {makeSet({100, 2}), 1}, {makeSet({1, 2}), 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(states.insert(c.value), c.index);
  EXPECT_EQ(states.size(), 4);
  EXPECT_EQ(states.value(0), makeSet({1}));
  EXPECT_EQ(states.value(1), makeSet({2, 100}));
  EXPECT_TRUE(states.value(2).empty());
  EXPECT_EQ(states.value(3), makeSet({1, 2}));
}

TEST(IndexedSet, CopiesAreIndependent)
{
  auto original = std::make_unique<IndexedSet<int>>();
  for (int v : {30, 10, 20})
    original->insert(v);
  IndexedSet<int> copy(*original);
  IndexedSet<int> assigned;
  assigned.insert(99);
  assigned = *original;
  original.reset();  // the copies must not refer to the original's map

  // Both must start at size 3, so the 5 inserted into the first must not show in the second.
  for (IndexedSet<int>* s : {&copy, &assigned})
    {
      ASSERT_EQ(s->size(), 3);
      EXPECT_EQ(s->value(0), 30);
      EXPECT_EQ(s->value(1), 10);
      EXPECT_EQ(s->value(2), 20);
      EXPECT_EQ(s->insert(10), 1);
      EXPECT_EQ(s->insert(5), 3);
      EXPECT_EQ(s->value(3), 5);
    }
}
