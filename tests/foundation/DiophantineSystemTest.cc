// Multiplicity distributions: exact orders on small systems, and the complete
// solution set of random systems against exhaustive enumeration.
#include <climits>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/DiophantineSystem.hh"

namespace
{
// Checks the solver on systems of rows and columns, where each column has a sum to be made up from
// row coefficients. enumerate() loads a system and collects its distributions in the order solve()
// gives them. The table test compares that list in order. The random test first rules out
// duplicates, then compares the list as a set with what bruteForce() finds.
constexpr int unbounded = INT_MAX;

// For each column, coeff * x summed over the rows must equal the column's value. The sum of x
// along a row must lie between minSize and maxSize, both included.
struct RowShape
{
  int coeff;
  int minSize;
  int maxSize;
};

// x[rowName][column]
using Distribution = std::vector<std::vector<int>>;

std::vector<Distribution>
enumerate(const std::vector<RowShape>& rows, const std::vector<int>& columns)
{
  DiophantineSystem system(rows.size(), columns.size());
  // The returned index must be the insertion order, because solution() below and the expected
  // tables address rows by it.
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    EXPECT_EQ(system.insertRow(rows[r].coeff, rows[r].minSize, rows[r].maxSize), r);
  for (int v : columns)
    system.insertColumn(v);
  std::vector<Distribution> result;
  // The cap ends the loop even if solve() went on answering true. It is tested first, so solve()
  // is not called again once it is reached.
  while (result.size() < 100000 && system.solve())
    {
      Distribution d(rows.size(), std::vector<int>(columns.size()));
      for (size_t r = 0; r < rows.size(); ++r)
        {
          for (size_t c = 0; c < columns.size(); ++c)
            d[r][c] = system.solution(r, c);
        }
      result.push_back(d);
    }
  return result;
}

// Every distribution, by trying all multiplicities column by column.
void
bruteForce(const std::vector<RowShape>& rows,
           const std::vector<int>& columns,
           size_t c,
           size_t r,
           int left,
           Distribution& d,
           std::set<Distribution>& out)
{
  // The column sums were met on the way here, so only the row totals are left to check.
  if (c == columns.size())
    {
      for (size_t i = 0; i < rows.size(); ++i)
        {
          int total = 0;
          for (int x : d[i])
            total += x;
          if (total < rows[i].minSize || total > rows[i].maxSize)
            return;
        }
      out.insert(d);
      return;
    }
  // A column counts only if its value is used up exactly. The next column then starts with its own
  // value as left.
  if (r == rows.size())
    {
      if (left == 0)
        bruteForce(rows, columns, c + 1, 0, c + 1 < columns.size() ? columns[c + 1] : 0, d, out);
      return;
    }
  // The loop ends only because coeff is at least 1. With coeff 2 and left 5 it tries x = 0, 1 and
  // 2.
  for (int x = 0; x * rows[r].coeff <= left; ++x)
    {
      d[r][c] = x;
      bruteForce(rows, columns, c, r + 1, left - x * rows[r].coeff, d, out);
    }
  d[r][c] = 0;
}

struct Example
{
  const char* name;
  std::vector<RowShape> rows;
  std::vector<int> columns;
  std::vector<Distribution> expected;
};
}

TEST(DiophantineSystem, ExactOrders)
{
  // In the larger coefficient case, 2 * 1 + 1 * 1 = 3 is the only answer: the first row needs at
  // least one, and two would already make 4.
  const std::vector<Example> examples = {
    {"single row takes everything", {{1, 0, unbounded}}, {2, 3}, {{{2, 3}}}},
    {"larger coefficient decided first", {{2, 1, unbounded}, {1, 0, unbounded}}, {3}, {{{1}, {1}}}},
    {"smaller maxSize decided first; distributions of each total in order",
     {{1, 1, 2}, {1, 0, unbounded}},
     {1, 1, 1},
     {{{1, 0, 0}, {0, 1, 1}},
      {{0, 1, 0}, {1, 0, 1}},
      {{0, 0, 1}, {1, 1, 0}},
      {{1, 1, 0}, {0, 0, 1}},
      {{1, 0, 1}, {0, 1, 0}},
      {{0, 1, 1}, {1, 0, 0}}}},
    {"3 cannot be made of 2s", {{2, 0, unbounded}, {2, 0, unbounded}}, {3}, {}},
    // P is inserted first but sorted last: solution() goes by name.
    {"complex solver, partly filled column rejected",
     {{2, 0, unbounded}, {3, 0, unbounded}},
     {6},
     {{{3}, {0}}, {{0}, {2}}}},
    {"complex solver with a forced base", {{2, 0, unbounded}, {3, 0, unbounded}}, {3}, {{{0}, {1}}}},
    {"column sum below the minimum products", {{1, 3, unbounded}, {1, 0, unbounded}}, {2}, {}},
    {"column sum above the maximum products", {{1, 0, 1}, {2, 0, 1}}, {5}, {}},
    // Equal rows keep insertion order: the first is decided first.
    {"equal rows in insertion order",
     {{2, 0, unbounded}, {2, 0, unbounded}, {1, 0, unbounded}},
     {4},
     {{{0}, {0}, {4}},
      {{0}, {1}, {2}},
      {{0}, {2}, {0}},
      {{1}, {0}, {2}},
      {{1}, {1}, {0}},
      {{2}, {0}, {0}}}},
    // coeff * columnSum is far beyond int.
    {"huge coefficient against a large subject",
     {{65536, 0, unbounded}, {1, 0, unbounded}},
     {131072, 1},
     {{{0, 0}, {131072, 1}}, {{1, 0}, {65536, 1}}, {{2, 0}, {0, 1}}}},
  };
  for (const Example& e : examples)
    EXPECT_EQ(enumerate(e.rows, e.columns), e.expected) << e.name;
}

TEST(DiophantineSystem, RandomSystemsGiveEveryDistributionOnce)
{
  std::mt19937 random(141);
  int nonEmpty = 0;
  for (int trial = 0; trial < 600; ++trial)
    {
      std::vector<RowShape> rows(1 + random() % 4);
      for (RowShape& r : rows)
        {
          r.coeff = 1 + random() % 3;
          r.minSize = random() % 3;
          r.maxSize = (random() % 3 == 0) ? unbounded : r.minSize + random() % 4;
        }
      std::vector<int> columns(1 + random() % 3);
      for (int& v : columns)
        v = 1 + random() % 6;

      std::vector<Distribution> found = enumerate(rows, columns);
      std::set<Distribution> distinct(found.begin(), found.end());
      // The comparison of sets further down would hide a repeated distribution, so the sizes are
      // compared here.
      EXPECT_EQ(distinct.size(), found.size()) << "duplicate in trial " << trial;

      int columnSum = 0;
      for (int v : columns)
        columnSum += v;
      std::vector<RowShape> bounded = rows;
      // The cap loses nothing: coefficients are at least 1, so no row total can exceed the sum of
      // the columns.
      for (RowShape& r : bounded)
        r.maxSize = std::min(r.maxSize, columnSum);
      Distribution d(rows.size(), std::vector<int>(columns.size()));
      std::set<Distribution> expected;
      // The first column's value is passed in here because bruteForce() looks up the value itself
      // only when it moves to a later column.
      bruteForce(bounded, columns, 0, 0, columns[0], d, expected);
      EXPECT_EQ(distinct, expected) << "trial " << trial;
      nonEmpty += !expected.empty();
    }
  EXPECT_GT(nonEmpty, 200);  // the generator must not make only insoluble systems
}
