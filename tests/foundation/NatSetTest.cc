// NatSet: trimming of extra words, the total order, printing, and the set
// operations checked against a plain ordered set.
#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/NatSet.hh"

namespace
{
// Builds a set by single insertions only, so it can serve as the expected value for sets that were
// shrunk or combined by other operations.
NatSet
makeSet(std::initializer_list<int> elements)
{
  NatSet s;
  for (int e : elements)
    s.insert(e);
  return s;
}

std::string
printed(const NatSet& s)
{
  std::ostringstream out;
  out << s;
  return out.str();
}
}

TEST(NatSet, WordHelpers)
{
  struct Case
  {
    NatSet::Word word;
    int bottom, top, count;
  };
  // The rows put bits at both ends of the word and on both sides of bit 32, so a helper that
  // looked at 32 bits only would fail.
  const Case cases[] = {
    {1, 0, 0, 1},
    {0x8000000000000000UL, 63, 63, 1},
    {0x0000000000F00F00UL, 8, 23, 8},
    {~NatSet::Word(0), 0, 63, 64},
    {0x8000000000000001UL, 0, 63, 2},
  };
  for (const Case& c : cases)
    {
      EXPECT_EQ(NatSet::bottomBit(c.word), c.bottom) << std::hex << c.word;
      EXPECT_EQ(NatSet::topBit(c.word), c.top) << std::hex << c.word;
      EXPECT_EQ(NatSet::countBits(c.word), c.count) << std::hex << c.word;
    }
}

// The set keeps elements 0 to 63 in a first word and later ones in extra words. Element 200 is 3 x
// 64 + 8, so it is bit 8 of extra word 2; 136, 264 and 8 use the same bit in other words, which
// shows that the word is checked as well as the bit.
TEST(NatSet, LargeElementsAndTrimming)
{
  NatSet s;
  EXPECT_EQ(printed(s), "{}");
  EXPECT_EQ(s.min(), -1);
  EXPECT_EQ(s.max(), -1);

  s.insert(200);
  EXPECT_EQ(printed(s), "{200}");
  EXPECT_EQ(s.min(), 200);
  EXPECT_EQ(s.max(), 200);
  EXPECT_EQ(s.size(), 1);
  EXPECT_TRUE(s.contains(200));
  EXPECT_FALSE(s.contains(199));
  EXPECT_FALSE(s.contains(136));
  EXPECT_FALSE(s.contains(264));  // beyond the last extra word
  EXPECT_FALSE(s.empty());

  s.subtract(1000);  // beyond the last word: no change
  s.subtract(8);
  EXPECT_EQ(s, makeSet({200}));

  s.subtract(200);  // the trailing zero words go, so the set is empty again
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s, NatSet());
  EXPECT_FALSE(NatSet() < s);

  // Removing a lower word's element keeps a zero word below the top one.
  NatSet t = makeSet({70, 200});
  t.subtract(70);
  EXPECT_EQ(t, makeSet({200}));
  // The word for 64 to 127 is now zero, so the search for the minimum has to pass over it.
  EXPECT_EQ(t.min(), 200);
  t.subtract(200);
  EXPECT_TRUE(t.empty());

  NatSet u = makeSet({3, 300});
  u.makeEmpty();
  EXPECT_TRUE(u.empty());
  EXPECT_EQ(u, NatSet());
  u.insert(5);
  EXPECT_EQ(u, makeSet({5}));
}

TEST(NatSet, OperationsThatEmptyTheTopWords)
{
  struct Case
  {
    const char* what;
    NatSet result;
    NatSet expected;
  };
  // The left operand is taken by value, so each helper changes and returns its own copy.
  auto intersected = [](NatSet a, const NatSet& b) { a.intersect(b); return a; };
  auto subtracted = [](NatSet a, const NatSet& b) { a.subtractAll(b); return a; };
  auto united = [](NatSet a, const NatSet& b) { a.insertAll(b); return a; };
  // The rows vary which operand has more extra words and whether the top words become zero. For
  // example, {1,200} & {1,70} starts with three extra words and one, and must end with none, while
  // {64,300} - {64} must keep its zero word below the one holding 300.
  const Case cases[] = {
    {"{1,200} & {1,70}", intersected(makeSet({1, 200}), makeSet({1, 70})), makeSet({1})},
    {"{1,200} - {200}", subtracted(makeSet({1, 200}), makeSet({200})), makeSet({1})},
    {"{70,200} - {200,300}", subtracted(makeSet({70, 200}), makeSet({200, 300})), makeSet({70})},
    {"{70,300} - {300}", subtracted(makeSet({70, 300}), makeSet({300})), makeSet({70})},
    {"{64,300} - {64}", subtracted(makeSet({64, 300}), makeSet({64})), makeSet({300})},
    {"{64,300} & {1}", intersected(makeSet({64, 300}), makeSet({1})), NatSet()},
    {"{5} | {300}", united(makeSet({5}), makeSet({300})), makeSet({5, 300})},
    {"{300} | {5,64}", united(makeSet({300}), makeSet({5, 64})), makeSet({5, 64, 300})},
  };
  for (const Case& c : cases)
    {
      EXPECT_EQ(c.result, c.expected) << c.what << " gave " << printed(c.result);
      // Equal sets must also be equivalent under the order, otherwise an ordered container would
      // hold both.
      EXPECT_FALSE(c.result < c.expected || c.expected < c.result) << c.what;
    }

  NatSet s = makeSet({2, 100, 300});
  EXPECT_TRUE(s.containsAll(NatSet()));
  EXPECT_TRUE(s.disjoint(NatSet()));
  EXPECT_TRUE(NatSet().containsAll(NatSet()));
  EXPECT_FALSE(makeSet({2, 100}).containsAll(s));
  NatSet same = s;
  same.intersect(s);
  EXPECT_EQ(same, s);
  // The set is its own operand here, so the operation reads words that it is changing.
  same.subtractAll(same);
  EXPECT_TRUE(same.empty());
}

TEST(NatSet, TotalOrder)
{
  // Each pair is in strictly increasing order.
  struct Case
  {
    NatSet smaller, larger;
  };
  // In the row {96} and {127} the extra words have only bit 32 and only bit 63 set. They must be
  // compared as unsigned 64-bit values: as signed ones, bit 63 would make {127} the smaller.
  const Case cases[] = {
    {makeSet({0, 1, 2, 3}), makeSet({64})},  // the shorter extra vector decides first
    {makeSet({63}), makeSet({64})},
    {makeSet({0, 64}), makeSet({1, 64})},    // then the first words
    {makeSet({5, 64}), makeSet({5, 65})},    // then the extra words
    {makeSet({96}), makeSet({127})},         // the upper half of an extra word counts
    {makeSet({127}), makeSet({64, 127})},
    {NatSet(), makeSet({0})},
  };
  for (const Case& c : cases)
    {
      EXPECT_TRUE(c.smaller < c.larger) << printed(c.smaller) << " < " << printed(c.larger);
      EXPECT_FALSE(c.larger < c.smaller) << printed(c.larger) << " < " << printed(c.smaller);
      EXPECT_FALSE(c.smaller == c.larger);
      EXPECT_FALSE(c.smaller < c.smaller);
    }
  std::set<NatSet> ordered;
  for (const Case& c : cases)
    {
      ordered.insert(c.smaller);
      ordered.insert(c.larger);
    }
  EXPECT_EQ(ordered.size(), 12u);  // {64} and {127} each appear twice above
}

TEST(NatSet, IterationAndPrinting)
{
  // The elements sit on both sides of the word boundaries. None lies in 256 to 319, so iteration
  // must also step over a zero word in the middle.
  const std::vector<int> elements = {0, 1, 62, 63, 64, 65, 127, 128, 191, 250, 383};
  NatSet s;
  // Inserting from the largest down means that ascending iteration cannot come from the order of
  // insertion.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    s.insert(*it);
  std::vector<int> seen(s.begin(), s.end());
  EXPECT_EQ(seen, elements);
  EXPECT_EQ(printed(s), "{0, 1, 62, 63, 64, 65, 127, 128, 191, 250, 383}");
  EXPECT_EQ(s.size(), 11);
  EXPECT_EQ(s.min(), 0);
  EXPECT_EQ(s.max(), 383);
  // The argument counts extra words, so 0 starts at element 64 and 2 at element 192, where 250 is
  // the first member. Element 383 is in extra word 4, so 6 lies beyond the end and gives -1.
  EXPECT_EQ(s.firstElementFromWord(0), 64);
  EXPECT_EQ(s.firstElementFromWord(1), 128);
  EXPECT_EQ(s.firstElementFromWord(2), 250);
  EXPECT_EQ(s.firstElementFromWord(6), -1);
  NatSet none;
  EXPECT_TRUE(none.begin() == none.end());
}

// Random sets with elements clustered around the word boundaries, combined
// by every operation and compared with an ordered set. Results are compared
// with sets built afresh, so a missed trim shows up as inequality.
TEST(NatSet, AgreesWithOrderedSet)
{
  std::mt19937 random(12345);
  // Picks one of the eight lowest or eight highest positions of a word. Word 2 with offset 3 gives
  // 131 or 188, and the largest possible element is 383.
  auto randomElement = [&]() {
    int word = random() % 6;
    int offset = random() % 8;
    return random() % 2 ? 64 * word + offset : 64 * word + 63 - offset;
  };
  auto randomSets = [&](NatSet& s, std::set<int>& model) {
    int n = random() % 7;
    for (int i = 0; i < n; ++i)
      {
        int e = randomElement();
        s.insert(e);
        model.insert(e);
      }
  };
  auto build = [](const std::set<int>& model) {
    NatSet s;
    for (int e : model)
      s.insert(e);
    return s;
  };
  // A failed ASSERT leaves only this lambda, so the round that called it goes on after the failure
  // is recorded.
  auto check = [&](const NatSet& s, const std::set<int>& model) {
    ASSERT_EQ(s, build(model));
    ASSERT_EQ(std::vector<int>(s.begin(), s.end()), std::vector<int>(model.begin(), model.end()));
    ASSERT_EQ(s.size(), static_cast<int>(model.size()));
    ASSERT_EQ(s.empty(), model.empty());
    ASSERT_EQ(s.min(), model.empty() ? -1 : *model.begin());
    ASSERT_EQ(s.max(), model.empty() ? -1 : *model.rbegin());
  };

  for (int round = 0; round < 2000; ++round)
    {
      NatSet a, b;
      std::set<int> ma, mb;
      randomSets(a, ma);
      randomSets(b, mb);
      // Copies about a third of b into a. Independent draws from 96 possible elements would rarely
      // overlap, and the subset and intersection checks would see little but trivial cases.
      for (int e : mb)
        if (random() % 3 == 0)
          {
            a.insert(e);
            ma.insert(e);
          }

      // std::includes needs sorted ranges, which the ordered sets provide.
      bool subset = std::includes(ma.begin(), ma.end(), mb.begin(), mb.end());
      bool disjoint = true;
      for (int e : mb)
        disjoint = disjoint && ma.count(e) == 0;
      ASSERT_EQ(a.containsAll(b), subset);
      ASSERT_EQ(a.disjoint(b), disjoint);
      ASSERT_EQ(b.disjoint(a), disjoint);
      // The probes run past 383, so 385, 392 and 399 also ask for elements beyond the last
      // possible word.
      for (int e = 0; e < 400; e += 7)
        ASSERT_EQ(a.contains(e), ma.count(e) == 1);

      NatSet u = a;
      u.insertAll(b);
      std::set<int> mu = ma;
      mu.insert(mb.begin(), mb.end());
      check(u, mu);

      NatSet d = a;
      d.subtractAll(b);
      std::set<int> md;
      for (int e : ma)
        if (mb.count(e) == 0)
          md.insert(e);
      check(d, md);

      NatSet i = a;
      i.intersect(b);
      std::set<int> mi;
      for (int e : ma)
        if (mb.count(e) == 1)
          mi.insert(e);
      check(i, mi);

      NatSet r = a;
      std::set<int> mr = ma;
      // The loop walks ma while erasing from its copy mr, so its iterator stays valid.
      for (int e : ma)
        if (random() % 2)
          {
            r.subtract(e);
            mr.erase(e);
          }
      check(r, mr);

      // The order must depend on the elements alone, not on the order in which they were inserted.
      ASSERT_EQ(a < b, build(ma) < build(mb));
      ASSERT_FALSE(a < b && b < a);
      ASSERT_EQ(!(a < b) && !(b < a), ma == mb);
    }
}
