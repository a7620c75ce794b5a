// Minimal solutions of linear homogeneous systems over big integers: exact
// orders of both algorithms on small systems, and the solution sets of random
// systems against an exhaustive search.
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/MpzSystem.hh"

namespace
{
using Row = std::vector<long>;
using Matrix = std::vector<Row>;
using Solutions = std::vector<Row>;

// Puts the same linear homogeneous systems through both searches of MpzSystem and checks which
// minimal solutions they give and in what order. solveAll() loads the equations, then any bounds,
// and calls one search until it answers false. A bound of -1 means none. The table test compares
// ordered lists, and the random test compares sets with the result of exhaustiveMinimal(). Further
// tests cover calls after the end, coefficients beyond 64 bits, and searches that are stopped and
// resumed.
enum class Algorithm
{
  cd,
  gcd
};

// Builds a new system on each call, because a search keeps its place inside the system between
// solutions. Runs of the two algorithms therefore cannot disturb each other.
Solutions
solveAll(Algorithm algorithm, const Matrix& equations, const Row& bounds, size_t limit = 10000)
{
  MpzSystem system;
  for (const Row& e : equations)
    {
      MpzSystem::IntVec v(e.size());
      for (size_t i = 0; i < e.size(); ++i)
        v[i] = e[i];
      system.insertEquation(v);
    }
  size_t nrVariables = equations.empty() ? 0 : equations[0].size();
  if (!bounds.empty())
    {
      MpzSystem::IntVec v(bounds.size());
      for (size_t i = 0; i < bounds.size(); ++i)
        v[i] = bounds[i];
      system.setUpperBounds(v);
    }
  Solutions result;
  MpzSystem::IntVec solution(nrVariables);
  for (;;)
    {
      bool found = (algorithm == Algorithm::cd) ? system.findNextMinimalSolution(solution)
                                                : system.findNextMinimalSolutionGcd(solution);
      // The limit ends a search that goes on finding solutions; the one found after the limit is
      // reached is dropped.
      if (!found || result.size() == limit)
        break;
      Row r;
      // get_si() is exact only for values that fit a long, so this helper suits systems with small
      // solutions.
      for (const mpz_class& x : solution)
        r.push_back(x.get_si());
      result.push_back(r);
    }
  return result;
}

// The minimal non-zero solutions within the bounds, by trying every vector
// whose components sum to at most maxNorm.
std::set<Row>
exhaustiveMinimal(const Matrix& equations, const Row& bounds, int maxNorm)
{
  size_t n = equations[0].size();
  std::vector<Row> all;
  Row x(n, 0);
  // Gives x[i] each allowed value and passes on what is left of the norm, so every vector is
  // visited once. The lambda takes itself as a parameter because it cannot otherwise call itself.
  auto visit = [&](auto& self, size_t i, int left) -> void {
    if (i == n)
      {
        // Zero solves every homogeneous system and is no larger than any other solution, so
        // keeping it would leave nothing else minimal.
        bool zero = std::all_of(x.begin(), x.end(), [](long v) { return v == 0; });
        if (zero)
          return;
        for (const Row& e : equations)
          {
            long sum = 0;
            for (size_t j = 0; j < n; ++j)
              sum += e[j] * x[j];
            if (sum != 0)
              return;
          }
        all.push_back(x);
        return;
      }
    long top = left;
    if (!bounds.empty() && bounds[i] != -1)
      top = std::min(top, bounds[i]);
    for (long v = 0; v <= top; ++v)
      {
        x[i] = v;
        self(self, i + 1, left - v);
      }
    x[i] = 0;
  };
  visit(visit, 0, maxNorm);
  std::set<Row> minimal;
  for (const Row& a : all)
    {
      bool coveredByOther = false;
      for (const Row& b : all)
        {
          // Another solution that is no larger in any component rules a out: for x - y, (1, 1)
          // covers (2, 2). The vectors in all are distinct, so comparing addresses skips just a
          // itself.
          if (&a != &b && std::equal(a.begin(), a.end(), b.begin(), [](long p, long q) { return p >= q; }))
            {
              coveredByOther = true;
              break;
            }
        }
      if (!coveredByOther)
        minimal.insert(a);
    }
  return minimal;
}

struct Example
{
  const char* name;
  Matrix equations;
  Row bounds;
  Solutions cdOrder;
  Solutions gcdOrder;
};
}

TEST(MpzSystem, ExactOrders)
{
  // For 2x - 3y the smallest answer is (3, 2), since 2 * 3 - 3 * 2 = 0. For -x0 + 2x1 even x1 = 1
  // needs x0 = 2, which its bound of 1 forbids.
  const std::vector<Example> examples = {
    {"x - y", {{1, -1}}, {}, {{1, 1}}, {{1, 1}}},
    {"2x - 3y", {{2, -3}}, {}, {{3, 2}}, {{3, 2}}},
    {"x + y - 2z", {{1, 1, -2}}, {}, {{0, 2, 1}, {1, 1, 1}, {2, 0, 1}}, {{0, 2, 1}, {1, 1, 1}, {2, 0, 1}}},
    {"-2x + y + z, x at most 1",
     {{-2, 1, 1}},
     {1, -1, -1},
     {{1, 0, 2}, {1, 1, 1}, {1, 2, 0}},
     {{1, 0, 2}, {1, 1, 1}, {1, 2, 0}}},
    {"a variable absent from every equation", {{1, -1, 0}}, {}, {{0, 0, 1}, {1, 1, 0}}, {{0, 0, 1}, {1, 1, 0}}},
    {"3x + 2z: only y", {{3, 0, 2}}, {}, {{0, 1, 0}}, {{0, 1, 0}}},
    {"3x + y: only z", {{3, 1, 0}}, {}, {{0, 0, 1}}, {{0, 0, 1}}},
    // The only progression value 0 of x must not be widened past its bound.
    {"2x - 3z, x at most 2, y at most 1", {{2, 0, -3}}, {2, 1, -1}, {{0, 1, 0}}, {{0, 1, 0}}},
    {"-x0 + 2x1, x0 at most 1: nothing", {{-1, 2}}, {1, -1}, {}, {}},
    {"-2x0 + 2x1, x0 at most 1: one forced move", {{-2, 2}}, {1, -1}, {{1, 1}}, {{1, 1}}},
    {"no constraint: unit vectors from the last down",
     {{0, 0, 0}},
     {},
     {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
     {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
    {"square system of full rank", {{1, -1}, {1, 1}}, {}, {}, {}},
    {"more equations than variables", {{1, -1}, {2, -2}, {-1, 1}}, {}, {{1, 1}}, {{1, 1}}},
  };
  for (const Example& e : examples)
    {
      EXPECT_EQ(solveAll(Algorithm::cd, e.equations, e.bounds), e.cdOrder) << "cd: " << e.name;
      EXPECT_EQ(solveAll(Algorithm::gcd, e.equations, e.bounds), e.gcdOrder) << "gcd: " << e.name;
    }
}

TEST(MpzSystem, FalseStaysFalse)
{
  for (Algorithm algorithm : {Algorithm::cd, Algorithm::gcd})
    {
      MpzSystem system;
      MpzSystem::IntVec e(2);
      e[0] = 1;
      e[1] = -1;
      system.insertEquation(e);
      MpzSystem::IntVec solution(2);
      auto next = [&] {
        return algorithm == Algorithm::cd ? system.findNextMinimalSolution(solution)
                                          : system.findNextMinimalSolutionGcd(solution);
      };
      // (1, 1) is the only minimal solution of x - y. The second call meets the end, and the third
      // checks that the end holds.
      EXPECT_TRUE(next());
      EXPECT_FALSE(next());
      EXPECT_FALSE(next());
    }
}

TEST(MpzSystem, BigCoefficients)
{
  // Coefficients and products far beyond 64 bits. The completion algorithm
  // walks one unit at a time, so it gets a system it settles in one step.
  mpz_class big = 1;
  // The value 2^70 is made by shifting because it does not fit a 64-bit integer.
  big <<= 70;
  struct Case
  {
    Algorithm algorithm;
    mpz_class a;
    mpz_class b;
    mpz_class x;
    mpz_class y;
  };
  // In the last case 2^70 * x = 3 * y. As 3 does not divide 2^70, x must be a multiple of 3, which
  // gives x = 3 and y = 2^70.
  const std::vector<Case> cases = {
    {Algorithm::cd, big, -big, 1, 1},
    {Algorithm::gcd, big, -big, 1, 1},
    {Algorithm::gcd, big, -3, 3, big},
  };
  for (const Case& c : cases)
    {
      MpzSystem system;
      MpzSystem::IntVec e(2);
      e[0] = c.a;
      e[1] = c.b;
      system.insertEquation(e);
      MpzSystem::IntVec solution(2);
      auto next = [&] {
        return c.algorithm == Algorithm::cd ? system.findNextMinimalSolution(solution)
                                            : system.findNextMinimalSolutionGcd(solution);
      };
      ASSERT_TRUE(next());
      EXPECT_EQ(solution[0], c.x);
      EXPECT_EQ(solution[1], c.y);
      EXPECT_FALSE(next());
    }
}

TEST(MpzSystem, RandomSystemsGiveTheMinimalSolutions)
{
  std::mt19937 random(142);
  int nonEmpty = 0;
  int trials = 0;
  while (trials < 300)
    {
      int nrVariables = 2 + random() % 3;
      int nrEquations = 1 + random() % 2;
      int range = nrEquations == 1 ? 3 : 1;  // keeps the norm bound small
      Matrix equations(nrEquations, Row(nrVariables));
      long normBound = 1;
      for (Row& e : equations)
        {
          long sum = 1;
          for (long& a : e)
            {
              // With range 3 the remainder runs from 0 to 6 and the coefficient from -3 to 3. The
              // cast comes before the subtraction because the generator's values are unsigned and
              // would wrap below zero.
              a = static_cast<long>(random() % (2 * range + 1)) - range;
              sum += std::abs(a);
            }
          // The bound must be large enough, since the exhaustive search sees no solution with a
          // greater component sum. Rows {1, -1, 1} and {0, 1, 1} give factors 4 and 3, so sums up
          // to 12 are tried.
          normBound *= sum;
        }
      if (normBound > 30)
        continue;
      ++trials;
      Row bounds;
      if (random() % 2 == 0)
        {
          // About one variable in three gets a bound, from 1 to 3.
          for (int i = 0; i < nrVariables; ++i)
            bounds.push_back(random() % 3 == 0 ? 1 + random() % 3 : -1);
        }
      std::set<Row> expected = exhaustiveMinimal(equations, bounds, normBound);
      nonEmpty += !expected.empty();
      for (Algorithm algorithm : {Algorithm::cd, Algorithm::gcd})
        {
          Solutions found = solveAll(algorithm, equations, bounds);
          std::set<Row> distinct(found.begin(), found.end());
          // Checked apart from the contents, because turning the list into a set drops repeats.
          EXPECT_EQ(distinct.size(), found.size()) << "duplicate, trial " << trials;
          EXPECT_EQ(distinct, expected) << (algorithm == Algorithm::cd ? "cd" : "gcd") << " on "
                                        << testing::PrintToString(equations) << " bounds "
                                        << testing::PrintToString(bounds);
        }
    }
  // Agreement on empty results alone would show little, so more than a third of the systems must
  // have a solution.
  EXPECT_GT(nonEmpty, 100);
}

// With the stop switch raised, both searches answer false every few
// thousand steps, flagged as stopped; called again they go on, and give
// the same solutions in the same order as a search left alone.
TEST(MpzSystem, StoppedSearchesGoOn)
{
  // Stays raised throughout, so a search stops whenever it looks at the switch. It is declared
  // outside the loop because the systems are given its address.
  volatile std::sig_atomic_t raised = 1;
  // Systems on which each search takes some thousands of steps.
  const std::pair<Algorithm, Matrix> cases[] = {
    {Algorithm::cd, {{3, 5, 7, -11, -13, -17}, {1, -1, 1, -1, 0, 0}}},
    {Algorithm::gcd, {{3, 5, 7, -11, -13}}},
  };
  for (const auto& [algorithm, equations] : cases)
    {
      // This run has no stop switch and serves as the reference for the stopped one.
      Solutions expected = solveAll(algorithm, equations, {});
      MpzSystem system;
      for (const Row& e : equations)
        {
          MpzSystem::IntVec v(e.size());
          for (size_t i = 0; i < e.size(); ++i)
            v[i] = e[i];
          system.insertEquation(v);
        }
      system.setStopSwitch(&raised);
      Solutions found;
      int stops = 0;
      MpzSystem::IntVec solution(equations[0].size());
      for (;;)
        {
          bool ok = algorithm == Algorithm::cd ? system.findNextMinimalSolution(solution)
                                               : system.findNextMinimalSolutionGcd(solution);
          if (!ok)
            {
              // False can mean a stop or the end, and only stopped() tells them apart. It must be
              // false at the real end, or this loop would not finish.
              if (!system.stopped())
                break;
              ++stops;
              continue;
            }
          Row r;
          for (const mpz_class& x : solution)
            r.push_back(x.get_si());
          found.push_back(r);
        }
      // Without at least one stop, the comparison below would say nothing about resuming.
      EXPECT_GT(stops, 0);
      // These are vectors, so a solution that is lost, repeated or out of order after a stop makes
      // this fail.
      EXPECT_EQ(found, expected);
    }
}
