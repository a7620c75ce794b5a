// IntHashSet: dense indices, growth, renumbering on removal, whole-set
// operations against an ordered set.
#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/IntHashSet.hh"

namespace
{
// Checks the set through its dense indices and the size of its table. members() reads the values
// in index order and makeSet() inserts in the order given, so expected vectors show how members
// are renumbered. The first test fixes exact indices and growth; the second runs random operations
// on the set and on a std::set model.
std::vector<int>
members(const IntHashSet& s)
{
  std::vector<int> result;
  for (int i = 0; i < s.size(); ++i)
    result.push_back(s.member(i));
  return result;
}

IntHashSet
makeSet(std::initializer_list<int> values)
{
  IntHashSet s;
  for (int v : values)
    s.insert(v);
  return s;
}
}

TEST(IntHashSet, IndicesGrowthAndRenumbering)
{
  IntHashSet s;
  EXPECT_EQ(s.indexOf(5), -1);
  EXPECT_EQ(s.slotCount(), 0);
  const int values[] = {5, -5, INT_MIN, INT_MAX, 0, 16, 256};
  // Four members fit in 8 slots; the fifth doubles the table to 16, which keeps at least two slots
  // per member.
  const int slotsAfter[] = {8, 8, 8, 8, 16, 16, 16};
  for (int i = 0; i < 7; ++i)
    {
      EXPECT_EQ(s.insert(values[i]), i);
      EXPECT_EQ(s.slotCount(), slotsAfter[i]);
    }
  EXPECT_EQ(s.insert(INT_MIN), 2);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(s.indexOf(values[i]), i);
  EXPECT_EQ(s.indexOf(6), -1);

  IntHashSet t = makeSet({10, 20, 30});
  t.subtract(40);
  t.subtract(10);  // the last member takes the hole
  // 30 moves from index 2 to 0 and 20 keeps index 1. Subtracting 40, which is no member, changed
  // nothing.
  EXPECT_EQ(members(t), (std::vector<int>{30, 20}));
  EXPECT_EQ(t.indexOf(30), 0);
  EXPECT_EQ(t.indexOf(10), -1);

  IntHashSet u = makeSet({10, 20, 30});
  u.subtractAll(makeSet({10}));
  // Here the survivors keep their order, whereas subtract(10) on the same members gave 30, 20.
  EXPECT_EQ(members(u), (std::vector<int>{20, 30}));
  u.intersect(makeSet({30, 1}));
  EXPECT_EQ(members(u), (std::vector<int>{30}));
  EXPECT_EQ(u.indexOf(30), 0);

  u.intersect(IntHashSet());  // empty, and without a table
  EXPECT_EQ(u.size(), 0);
  EXPECT_EQ(u.slotCount(), 0);
  EXPECT_EQ(u.indexOf(30), -1);
  EXPECT_EQ(u.insert(7), 0);
  EXPECT_EQ(u.slotCount(), 8);

  IntHashSet v = makeSet({2});
  v.insertAll(makeSet({1, 2, 3}));  // other's new members from its last index down
  EXPECT_EQ(members(v), (std::vector<int>{2, 3, 1}));
}

TEST(IntHashSet, AgreesWithOrderedSet)
{
  std::mt19937 random(99);
  auto randomValue = [&]() {
    // Values that share their low bits, so that probe sequences get long.
    int v = static_cast<int>(random() % 40) * 4096;
    // -v - 1 flips every bit of v, so the negative values share their low bits too, all ones
    // instead of zeros.
    return random() % 2 ? v : -v - 1;
  };
  auto randomSet = [&](IntHashSet& s, std::set<int>& model) {
    int n = random() % 20;
    for (int i = 0; i < n; ++i)
      {
        int v = randomValue();
        s.insert(v);
        model.insert(v);
      }
  };
  // A failed ASSERT in here leaves only this lambda, and the test itself goes on.
  auto check = [](const IntHashSet& s, const std::set<int>& model) {
    std::vector<int> m = members(s);
    ASSERT_EQ(std::set<int>(m.begin(), m.end()), model);
    // Building a set from m would hide a member listed twice; the equal size rules that out.
    ASSERT_EQ(m.size(), model.size());
    for (int i = 0; i < s.size(); ++i)
      ASSERT_EQ(s.indexOf(m[i]), i);
    ASSERT_LE(2 * s.size(), s.slotCount());
  };

  for (int round = 0; round < 500; ++round)
    {
      IntHashSet a, b;
      std::set<int> ma, mb;
      randomSet(a, ma);
      randomSet(b, mb);

      ASSERT_EQ(a.containsAll(b), std::includes(ma.begin(), ma.end(), mb.begin(), mb.end()));
      bool disjoint = std::none_of(mb.begin(), mb.end(), [&](int v) { return ma.count(v) == 1; });
      ASSERT_EQ(a.disjoint(b), disjoint);

      std::set<int> mu = ma, md, mi;
      mu.insert(mb.begin(), mb.end());
      for (int v : ma)
        (mb.count(v) ? mi : md).insert(v);

      // The whole-set operations work on copies, so each starts from the same a. The loop at the
      // end uses up a itself.
      IntHashSet u(a), d(a), i(a);
      u.insertAll(b);
      check(u, mu);
      d.subtractAll(b);
      check(d, md);
      i.intersect(b);
      check(i, mi);

      for (int v : mb)
        {
          // v comes from b and may be absent from a, so removing a value that is not there is
          // covered as well.
          a.subtract(v);
          ma.erase(v);
        }
      check(a, ma);
    }
}
