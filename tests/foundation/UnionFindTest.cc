// Disjoint sets: representatives fixed by ranks and argument order.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/UnionFind.hh"

TEST(UnionFind, RepresentativesFollowRankThenSecondArgument)
{
  const struct
  {
    int nrElements;
    std::vector<std::pair<int, int>> unions;
    std::vector<int> representatives;
  } cases[] = {
    {3, {}, {0, 1, 2}},
    // Equal ranks: the second argument's representative becomes the root.
    {2, {{0, 1}}, {1, 1}},
    {2, {{1, 0}}, {0, 0}},
    // The higher rank wins whatever the argument order.
    {3, {{0, 1}, {2, 0}}, {1, 1, 1}},
    {3, {{0, 1}, {0, 2}}, {1, 1, 1}},
    // Two trees of rank 1: the second's root wins, and the rank it gains
    // then beats a fresh singleton.
    {5, {{0, 1}, {2, 3}, {1, 2}, {3, 4}}, {3, 3, 3, 3, 3}},
    // A union within one set keeps the partition but raises the rank.
    {4, {{0, 1}, {0, 1}, {2, 3}, {0, 2}}, {1, 1, 1, 1}},
  };
  for (const auto& c : cases)
    {
      UnionFind sets;
      for (int i = 0; i < c.nrElements; ++i)
        EXPECT_EQ(sets.makeSet(), i);
      for (auto [i, j] : c.unions)
        sets.formUnion(i, j);
      std::vector<int> found;
      for (int i = 0; i < c.nrElements; ++i)
        found.push_back(sets.findRep(i));
      EXPECT_EQ(found, c.representatives);
    }
}

TEST(UnionFind, AgreesWithPlainLabelsOnLongUnionSequence)
{
  const int n = 200;
  UnionFind sets;
  std::vector<int> label(n);
  for (int i = 0; i < n; ++i)
    {
      sets.makeSet();
      label[i] = i;
    }
  unsigned seed = 7;
  for (int step = 0; step < 150; ++step)
    {
      seed = seed * 1103515245 + 12345;
      int i = (seed >> 8) % n;
      seed = seed * 1103515245 + 12345;
      int j = (seed >> 8) % n;
      sets.formUnion(i, j);
      int from = label[i];
      for (int& l : label)
        if (l == from)
          l = label[j];
      if (step % 10 == 0)
        {
          for (int a = 0; a < n; a += 7)
            for (int b = 0; b < n; b += 3)
              ASSERT_EQ(sets.findRep(a) == sets.findRep(b), label[a] == label[b]);
        }
    }
}
