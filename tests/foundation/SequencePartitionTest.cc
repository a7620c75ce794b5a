// Cuts of a sequence into bounded parts: which ones, and in which order.
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/SequencePartition.hh"

namespace
{
using Bounds = std::vector<std::pair<int, int>>;
using Cut = std::vector<int>;  // the length of each part

// Checks SequencePartition by running through its solutions and comparing them, order included,
// with hand-written lists and with an independent recursive search. allCuts inserts the parts from
// left to right, calls solve() until it returns false, and reads start() and end() after each
// success. expectedCuts builds the same list by sorting what bruteForce finds. The overflow test
// steps through solve() by hand, since a sequence of about INT_MAX elements has too many cuts to
// list.
std::vector<Cut>
allCuts(int sequenceLength, const Bounds& bounds)
{
  SequencePartition partition(sequenceLength, bounds.size());
  for (auto [minLength, maxLength] : bounds)
    partition.insertPart(minLength, maxLength);
  std::vector<Cut> cuts;
  while (partition.solve())
    {
      Cut cut;
      int position = 0;
      for (int i = 0; i < static_cast<int>(bounds.size()); ++i)
        {
          EXPECT_EQ(partition.start(i), position);
          cut.push_back(partition.end(i) - partition.start(i));
          position = partition.end(i);
        }
      EXPECT_EQ(position, sequenceLength);
      cuts.push_back(cut);
    }
  EXPECT_FALSE(partition.solve()) << "an exhausted partition stays exhausted";
  return cuts;
}

// Every valid cut, with the starts of parts 1..last read as a number whose
// last digit is the most significant, in increasing order.
void
bruteForce(int sequenceLength, const Bounds& bounds, int part, Cut& lengths, int used,
           std::vector<std::pair<Cut, Cut>>& found)
{
  int nrParts = bounds.size();
  if (part < 0)
    {
      // used counts down from the sequence length as parts get theirs, so the cut covers the
      // sequence exactly when it has reached zero.
      if (used != 0)
        return;
      Cut starts(nrParts);
      int position = 0;
      for (int i = 0; i < nrParts; ++i)
        {
          starts[i] = position;
          position += lengths[i];
        }
      // Pairs compare by their first member, so the reversed starts decide the order. For length 2
      // in two unbounded parts the keys are {0, 0}, {1, 0} and {2, 0}, which puts the lengths in
      // the order {0, 2}, {1, 1}, {2, 0}.
      found.emplace_back(Cut(starts.rbegin(), starts.rend()), lengths);
      return;
    }
  // The test against used ends the loop before ++length could overflow when the maximum is
  // INT_MAX.
  for (int length = bounds[part].first; length <= used && length <= bounds[part].second; ++length)
    {
      lengths[part] = length;
      bruteForce(sequenceLength, bounds, part - 1, lengths, used - length, found);
    }
}

std::vector<Cut>
expectedCuts(int sequenceLength, const Bounds& bounds)
{
  std::vector<std::pair<Cut, Cut>> found;
  Cut lengths(bounds.size());
  bruteForce(sequenceLength, bounds, bounds.size() - 1, lengths, sequenceLength, found);
  std::stable_sort(found.begin(), found.end());
  std::vector<Cut> cuts;
  for (auto& f : found)
    cuts.push_back(f.second);
  return cuts;
}
}

TEST(SequencePartition, CutsInIncreasingOrderOfStarts)
{
  const int unbounded = INT_MAX;
  const struct
  {
    int sequenceLength;
    Bounds bounds;
    // {{}} is one cut with no parts, as for an empty sequence; {} is no cut at all.
    std::vector<Cut> cuts;
  } cases[] = {
    {0, {}, {{}}},
    {2, {}, {}},
    {3, {{1, 1}, {0, unbounded}}, {{1, 2}}},
    {2, {{0, unbounded}, {0, unbounded}}, {{0, 2}, {1, 1}, {2, 0}}},
    {3, {{2, unbounded}, {2, unbounded}}, {}},
    {3, {{0, 1}, {0, 1}}, {}},
    {0, {{0, 0}, {0, unbounded}}, {{0, 0}}},
    // The last part takes as much as it may first.
    {4, {{1, 2}, {0, 1}, {1, unbounded}},
     {{1, 0, 3}, {1, 1, 2}, {2, 0, 2}, {2, 1, 1}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(allCuts(c.sequenceLength, c.bounds), c.cuts) << "length " << c.sequenceLength;
}

TEST(SequencePartition, AgreesWithBruteForce)
{
  const int unbounded = INT_MAX;
  const Bounds boundsSets[] = {
    {{0, unbounded}, {0, unbounded}, {0, unbounded}},
    {{1, 3}, {0, 2}, {2, unbounded}, {0, 1}},
    {{0, 1}, {1, 1}, {0, unbounded}, {1, 4}, {0, 2}},
    {{2, 2}, {0, unbounded}, {3, 5}},
  };
  for (const Bounds& bounds : boundsSets)
    for (int length = 0; length <= 9; ++length)
      EXPECT_EQ(allCuts(length, bounds), expectedCuts(length, bounds)) << "length " << length;
}

TEST(SequencePartition, HugeBoundsDoNotOverflow)
{
  // Finite maxima whose sum exceeds the int range count as unbounded.
  SequencePartition partition(INT_MAX, 2);
  partition.insertPart(0, INT_MAX - 1);
  partition.insertPart(0, INT_MAX - 1);
  ASSERT_TRUE(partition.solve());
  // The last part first takes its full INT_MAX - 1 elements, which leaves 1 here; the next cut
  // moves the boundary to 2.
  EXPECT_EQ(partition.end(0), 1);
  EXPECT_EQ(partition.end(1), INT_MAX);
  ASSERT_TRUE(partition.solve());
  EXPECT_EQ(partition.end(0), 2);

  SequencePartition unbounded(INT_MAX - 1, 2);
  unbounded.insertPart(1, INT_MAX);
  unbounded.insertPart(1, INT_MAX);
  ASSERT_TRUE(unbounded.solve());
  // Part 0 needs one element, so the last part gets at most INT_MAX - 2, although its own maximum
  // is higher.
  EXPECT_EQ(unbounded.start(1), 1);
  ASSERT_TRUE(unbounded.solve());
  EXPECT_EQ(unbounded.start(1), 2);
}
