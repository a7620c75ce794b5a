// Minimal solutions on machine ints: exact orders, agreement with the
// big-integer solver, and overflow reported as failure.
#include <climits>
#include <csignal>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/IntSystem.hh"
#include "foundation/MpzSystem.hh"

namespace
{
using Row = std::vector<long>;
using Matrix = std::vector<Row>;
using Solutions = std::vector<Row>;

struct IntResult
{
  Solutions solutions;
  bool overflowed;
};

IntResult
solveInt(int nrVariables, const Matrix& equations, const Row& bounds)
{
  IntSystem system(nrVariables);
  for (const Row& e : equations)
    {
      IntSystem::IntVec v(e.size());
      for (size_t i = 0; i < e.size(); ++i)
        v[i] = e[i];
      system.insertEquation(v);
    }
  if (!bounds.empty())
    {
      IntSystem::IntVec v(bounds.size());
      for (size_t i = 0; i < bounds.size(); ++i)
        v[i] = bounds[i];
      system.setUpperBounds(v);
    }
  IntResult result;
  IntSystem::IntVec solution;
  while (system.findNextMinimalSolution(solution))
    result.solutions.push_back(Row(solution.begin(), solution.end()));
  result.overflowed = system.overflowed();
  EXPECT_FALSE(system.findNextMinimalSolution(solution)) << "false must stay false";
  return result;
}

// INT_MAX bounds become -1 for the big-integer solver.
Solutions
solveMpz(const Matrix& equations, const Row& bounds)
{
  MpzSystem system;
  for (const Row& e : equations)
    {
      MpzSystem::IntVec v(e.size());
      for (size_t i = 0; i < e.size(); ++i)
        v[i] = e[i];
      system.insertEquation(v);
    }
  if (!bounds.empty())
    {
      MpzSystem::IntVec v(bounds.size());
      for (size_t i = 0; i < bounds.size(); ++i)
        v[i] = bounds[i] == INT_MAX ? -1 : bounds[i];
      system.setUpperBounds(v);
    }
  Solutions result;
  MpzSystem::IntVec solution;
  while (system.findNextMinimalSolution(solution))
    {
      Row r;
      for (const mpz_class& x : solution)
        r.push_back(x.get_si());
      result.push_back(r);
    }
  return result;
}
}

TEST(IntSystem, ExactOrders)
{
  struct Example
  {
    const char* name;
    int nrVariables;
    Matrix equations;
    Row bounds;
    Solutions expected;
  };
  const std::vector<Example> examples = {
    {"no equations: unit vectors from the last down", 3, {}, {}, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
    {"x + y - z: the start state of z dies at once", 3, {{1, 1, -1}}, {}, {{0, 1, 1}, {1, 0, 1}}},
    {"short equation padded with zeros", 3, {{1, -1}}, {}, {{0, 0, 1}, {1, 1, 0}}},
    {"2x - 3y", 2, {{2, -3}}, {}, {{3, 2}}},
    {"bound 1 keeps x at most 1", 3, {{-2, 1, 1}}, {1, INT_MAX, INT_MAX}, {{1, 0, 2}, {1, 1, 1}, {1, 2, 0}}},
    {"bound 1 excludes the only solution", 2, {{2, -1}}, {INT_MAX, 1}, {}},
  };
  for (const Example& e : examples)
    {
      IntResult r = solveInt(e.nrVariables, e.equations, e.bounds);
      EXPECT_EQ(r.solutions, e.expected) << e.name;
      EXPECT_FALSE(r.overflowed) << e.name;
    }
}

TEST(IntSystem, AgreesWithMpzSystemOnRandomSystems)
{
  std::mt19937 random(143);
  int nonEmpty = 0;
  for (int trial = 0; trial < 400; ++trial)
    {
      int nrVariables = 2 + random() % 4;
      int nrEquations = 1 + random() % 3;
      Matrix equations(nrEquations, Row(nrVariables));
      for (Row& e : equations)
        {
          for (long& a : e)
            a = static_cast<long>(random() % 7) - 3;
        }
      Row bounds;
      if (random() % 2 == 0)
        {
          for (int i = 0; i < nrVariables; ++i)
            bounds.push_back(random() % 3 == 0 ? 1 + random() % 3 : INT_MAX);
        }
      IntResult r = solveInt(nrVariables, equations, bounds);
      EXPECT_FALSE(r.overflowed);
      EXPECT_EQ(r.solutions, solveMpz(equations, bounds)) << "trial " << trial;
      nonEmpty += !r.solutions.empty();
    }
  EXPECT_GT(nonEmpty, 100);
}

TEST(IntSystem, OverflowIsReportedNotAnswered)
{
  // Each system needs a value or a defect beyond int. The int solver gives
  // the solutions found before that point, then false with overflowed() set.
  // A bound of 1 freezes a variable in its start state, which forces moves.
  struct Example
  {
    const char* name;
    Matrix equations;
    Row bounds;
    Solutions before;
    Solutions exact;  // the big-integer answer, when it is quick to get
  };
  const long big = INT_MAX;
  const long small = INT_MIN;
  const long unbounded = INT_MAX;
  const std::vector<Example> examples = {
    {"a forced value beyond int",
     {{small, 1, 0}},
     {1, unbounded, unbounded},
     {{0, 0, 1}},
     {{0, 0, 1}, {1, 1L << 31, 0}}},
    {"a forced move makes a defect beyond int",
     {{big, -1, 0}, {0, 2, -1}},
     {1, unbounded, unbounded},
     {},
     {{1, big, 2 * big}}},
    {"an increment makes a defect beyond int", {{1L << 30, 1L << 30, -1}, {big, small, 0}}, {}, {}, {}},
  };
  for (const Example& e : examples)
    {
      IntResult r = solveInt(e.equations[0].size(), e.equations, e.bounds);
      EXPECT_TRUE(r.overflowed) << e.name;
      EXPECT_EQ(r.solutions, e.before) << e.name;
      if (!e.exact.empty())
        {
          EXPECT_EQ(solveMpz(e.equations, e.bounds), e.exact) << e.name;
        }
    }
}

TEST(IntSystem, BoundsBelowIntMaxAreNotOverflow)
{
  // A forced value beyond int with a real bound is simply out of bounds.
  IntResult r = solveInt(2, {{INT_MIN, 1}}, {1, 5});
  EXPECT_TRUE(r.solutions.empty());
  EXPECT_FALSE(r.overflowed);
}

namespace
{
// A raised stop switch makes the search give up every few thousand steps
// without losing its place: going on after each stop finds the solutions
// an undisturbed search finds, in the same order.
TEST(IntSystem, StoppedSearchesGoOn)
{
  volatile std::sig_atomic_t raised = 1;
  const Matrix equations = {{3, 5, 7, -11, -13, -17}, {1, -1, 1, -1, 0, 0}};
  Solutions expected = solveInt(6, equations, {}).solutions;
  IntSystem system(6);
  for (const Row& e : equations)
    {
      IntSystem::IntVec v(e.size());
      for (size_t i = 0; i < e.size(); ++i)
        v[i] = e[i];
      system.insertEquation(v);
    }
  system.setStopSwitch(&raised);
  Solutions found;
  int stops = 0;
  IntSystem::IntVec solution;
  for (;;)
    {
      if (system.findNextMinimalSolution(solution))
        found.push_back(Row(solution.begin(), solution.end()));
      else if (system.stopped())
        ++stops;
      else
        break;
    }
  EXPECT_GT(stops, 0);
  EXPECT_EQ(found, expected);
}
}  // namespace
