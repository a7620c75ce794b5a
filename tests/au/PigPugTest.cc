// The PIG-PUG solver: its three modes and their reports, the unifiers of
// linear and non-linear equations in order, constraints, and the word
// systems that simplify equations before the solver sees them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Diagnostics.hh"
#include "theories/au/PigPug.hh"
#include "theories/au/WordLevel.hh"

namespace
{
// A letter is a variable's number, which is also its index into the constraints and into a
// unifier.
PigPug::Word
word(std::initializer_list<int> letters)
{
  PigPug::Word w;
  for (int v : letters)
    w.append(v);
  return w;
}

// "x0 |-> x2 x3, ..." for the variables whose word changed.
std::string
show(const Vector<PigPug::Word>& unifier)
{
  std::string s;
  for (int i = 0; i < unifier.length(); ++i)
    {
      const PigPug::Word& w = unifier[i];
      // A variable standing for itself is left out, so a unifier that binds nothing gives the
      // empty string. The word system tests tell that apart from "fail".
      if (w.length() == 1 && w[0] == i)
        continue;
      s += (s.empty() ? "x" : ", x") + std::to_string(i) + " |->";
      for (int v : w)
        s += " x" + std::to_string(v);
    }
  return s;
}

// What one run of the solver returned and printed. Entry i of flags belongs to unifier i. A run
// that ends by itself has one more entry in flags than in unifiers, while one stopped by the limit
// has as many of each.
struct SolverRun
{
  std::vector<std::string> unifiers;
  // The flags of every call, the exhausting one last.
  std::vector<int> flags;
  std::string report;
};

// Calls the solver until a call comes back without UNIFIER or the limit is reached. The limit
// keeps a test finite should the solver go on yielding unifiers.
SolverRun
solve(const PigPug::Word& lhs, const PigPug::Word& rhs, const Vector<int>& constraints, bool linear, int limit = 20)
{
  SolverRun run;
  // The reports tested below are expected on standard output, so the global switch is turned on
  // for the run and put back afterwards, leaving other tests unaffected. Capturing begins before
  // the solver is built, so that output from its constructor is included.
  bool saved = verboseEnabled;
  verboseEnabled = true;
  testing::internal::CaptureStdout();
  {
    int n = constraints.length();
    // With n constraints the letters are 0 to n - 1, so n is the first number that no given letter
    // uses.
    PigPug solver(lhs, rhs, constraints, n - 1, n, linear);
    for (int i = 0; i < limit; ++i)
      {
        PigPug::Unifier unifier;
        int next;
        int flags = solver.getNextUnifier(unifier, next);
        run.flags.push_back(flags);
        if (!(flags & PigPug::UNIFIER))
          break;
        run.unifiers.push_back(show(unifier));
      }
  }
  run.report = testing::internal::GetCapturedStdout();
  verboseEnabled = saved;
  return run;
}

// The position is the letter: {NONE, NONE, 0} leaves x0 and x1 unconstrained and gives x2 the
// theory value 0.
Vector<int>
constraints(std::initializer_list<int> values)
{
  Vector<int> c;
  for (int v : values)
    c.append(v);
  return c;
}

constexpr int NONE = PigPug::NONE;
constexpr int ELEMENT = PigPug::ELEMENT;

TEST(PigPug, CycleDetectionFindsTheOneUnifierAndReportsTheInfiniteFamily)
{
  // x y =? y x: rules one and two lead back to the start.
  SolverRun run = solve(word({0, 1}), word({1, 0}), constraints({NONE, NONE}), false);
  EXPECT_EQ(run.unifiers, std::vector<std::string>({"x0 |-> x1"}));
  // INCOMPLETE already accompanies the unifier, and the second call, which ends the run, returns
  // it alone.
  EXPECT_EQ(run.flags, std::vector<int>({PigPug::UNIFIER | PigPug::INCOMPLETE, PigPug::INCOMPLETE}));
  EXPECT_EQ(run.report,
            "Associative unification using cycle detection.\n"
            "Associative unification algorithm detected an infinite family of unifiers.\n");
}

TEST(PigPug, ADepthBoundIsUsedWhenAVariableOccursThreeTimes)
{
  // x x y =? y x x: x occurs four times; the bound is the six letters.
  int n = 2;
  Vector<int> c = constraints({NONE, NONE});
  // The mode is asked of a solver built here, since solve() keeps its own to itself. The bound is
  // the length of both sides, 3 + 3 = 6.
  PigPug solver(word({0, 0, 1}), word({1, 0, 0}), c, n - 1, n, false);
  EXPECT_FALSE(solver.usesCycleDetection());
  EXPECT_EQ(solver.getDepthBound(), 6);
  // The raised limit leaves room for the final call without a unifier. A run cut off by the limit
  // would end on flags that still hold UNIFIER, and the last check would fail.
  SolverRun run = solve(word({0, 0, 1}), word({1, 0, 0}), c, false, 1000);
  EXPECT_EQ(run.report,
            "Associative unification using depth bound of 6.\n"
            "Associative unification algorithm hit depth bound.\n");
  ASSERT_FALSE(run.unifiers.empty());
  for (int flags : run.flags)
    EXPECT_TRUE(flags & PigPug::INCOMPLETE);
  EXPECT_FALSE(run.flags.back() & PigPug::UNIFIER);
}

TEST(PigPug, LinearEquationsNeedNeitherCyclesNorBounds)
{
  // x y =? a b c, with a, b, c of three theory values: a linear equation.
  SolverRun run = solve(word({0, 1}), word({2, 3, 4}), constraints({NONE, NONE, 0, 1, 2}), true);
  // Each variable takes at least one letter, so three letters split in two ways, 2 + 1 and 1 + 2,
  // and the split with the longer x0 comes first.
  EXPECT_EQ(run.unifiers, std::vector<std::string>({"x0 |-> x2 x3, x1 |-> x4", "x0 |-> x2, x1 |-> x3 x4"}));
  EXPECT_EQ(run.flags, std::vector<int>({PigPug::UNIFIER, PigPug::UNIFIER, 0}));
  EXPECT_EQ(run.report, "");
}

TEST(PigPug, ConstraintsDecideWhatMayBeEquated)
{
  struct Case
  {
    const char* what;
    PigPug::Word lhs;
    PigPug::Word rhs;
    Vector<int> constraints;
    // The whole expected list, in order; an empty one means that the first call already finds
    // nothing.
    std::vector<std::string> unifiers;
  };
  const Case cases[] = {
    {"two different theory values as heads", word({0, 1}), word({2, 3}), constraints({0, NONE, 1, NONE}), {}},
    {"an element stands for one letter only",
     word({0, 1}),
     word({2, 3, 4}),
     constraints({ELEMENT, NONE, 0, 1, 2}),
     {"x0 |-> x2, x1 |-> x3 x4"}},
    {"the same theory value on both sides",
     word({0, 1}),
     word({2, 3}),
     constraints({0, NONE, 0, NONE}),
     {"x0 |-> x2, x1 |-> x3"}},
    {"an unconstrained variable on the right takes an element",
     word({0, 1}),
     word({2, 3}),
     constraints({ELEMENT, ELEMENT, NONE, NONE}),
     {"x2 |-> x0, x3 |-> x1"}},
  };
  for (const Case& k : cases)
    {
      SCOPED_TRACE(k.what);
      // No letter occurs twice in any of these equations, so they can all be solved as linear
      // ones.
      SolverRun run = solve(k.lhs, k.rhs, k.constraints, true);
      EXPECT_EQ(run.unifiers, k.unifiers);
    }
}

// A word system with the variables' constraints and equations given.
struct System
{
  // Must stay declared before level, whose initialiser calls getCurrent() on it.
  WordSystem system;
  WordLevel* level;

  // The numbers of variables and equations are fixed when the system is built; the loops then fill
  // the slots by index.
  System(std::initializer_list<int> constraintValues, std::vector<std::pair<PigPug::Word, PigPug::Word>> equations)
    : system(static_cast<int>(constraintValues.size()), static_cast<int>(equations.size())),
      level(system.getCurrent())
  {
    int i = 0;
    for (int c : constraintValues)
      level->getConstraintMap()[i++] = c;
    for (int k = 0; k < static_cast<int>(equations.size()); ++k)
      {
        level->getEquation(k).lhs = equations[k].first;
        level->getEquation(k).rhs = equations[k].second;
      }
  }

  // The first solution's bindings, or "fail".
  std::string
  first()
  {
    // Each call moves the search on, so a second call asks for the next solution and does not
    // repeat the first.
    if (!(system.findNextSolution() & WordSystem::SUCCESS))
      return "fail";
    // The level member was fetched before the search, so the solution is read from the level that
    // is current after it.
    return show(system.getCurrent()->getPartialSolution());
  }
};

// In the occurs check case, stripping x0 from x0 x1 =? x0 x1 x2 leaves x1 =? x1 x2, which no
// non-empty x2 can satisfy. The last case has further solutions, such as x0 |-> x3 x3 with x1 |->
// x3, but only the first is looked at.
TEST(WordLevel, SimplificationSolvesOrFailsWithoutSearch)
{
  struct Case
  {
    const char* what;
    std::initializer_list<int> constraints;
    std::vector<std::pair<PigPug::Word, PigPug::Word>> equations;
    std::string expected;
  };
  // x0, x1, x2 unconstrained; x3, x4 of theory values 0 and 1.
  const Case cases[] = {
    {"equal ends are stripped and the last letters unified",
     {NONE, NONE, NONE, 0, 1},
     {{word({3, 0}), word({3, 1})}},
     "x0 |-> x1"},
    {"different theory values fail at once", {NONE, NONE, NONE, 0, 1}, {{word({3, 0}), word({4, 1})}}, "fail"},
    {"a variable facing a longer side that holds it fails the occurs check",
     {NONE, NONE, NONE, 0, 1},
     {{word({0, 1}), word({0, 1, 2})}},
     "fail"},
    {"a variable facing a whole side takes it",
     {NONE, NONE, NONE, 0, 1},
     {{word({3, 0}), word({3, 1, 4})}},
     "x0 |-> x1 x4"},
    {"sides equal after expansion cancel without a binding",
     {NONE, NONE, NONE, 0, 1},
     {{word({0, 1}), word({0, 1})}},
     ""},
    {"an unconstrained letter at both ends goes to the solver, whose first unifier this is",
     {NONE, NONE, NONE, 0, 1},
     {{word({0, 1}), word({3, 0})}},
     "x0 |-> x3, x1 |-> x3"},
  };
  for (const Case& k : cases)
    {
      SCOPED_TRACE(k.what);
      // Searching changes a system, so each case gets its own.
      System s(k.constraints, k.equations);
      EXPECT_EQ(s.first(), k.expected);
    }
}

TEST(WordLevel, ASolvedLevelIsASolutionOnceAndAssignmentsMeet)
{
  System none({NONE, NONE}, {});
  // Without equations there is nothing to bind, and the first search succeeds with an empty
  // solution.
  EXPECT_EQ(none.first(), "");
  EXPECT_EQ(none.system.findNextSolution() & WordSystem::SUCCESS, 0);

  // Two assignments to x0 give the equation x1 x2 =? x3 x4 between their
  // values, and the constants settle it.
  WordSystem system(5, 0);
  WordLevel* level = system.getCurrent();
  // The loop starts at 1, leaving the entry of x0 as the system made it. x1 and x2 are
  // unconstrained, while x3 and x4 get the different theory values 3 and 4.
  for (int i = 1; i < 5; ++i)
    level->getConstraintMap()[i] = i < 3 ? NONE : i;
  level->addAssignment(0, word({1, 2}));
  level->addAssignment(0, word({3, 4}));
  ASSERT_EQ(level->getNrEquations(), 1);
  EXPECT_EQ(level->getEquation(0).lhs.length(), 2);
  ASSERT_TRUE(system.findNextSolution() & WordSystem::SUCCESS);
  // Matching x1 x2 with x3 x4 letter by letter gives x1 |-> x3 and x2 |-> x4, so x0 ends as x3 x4
  // whichever of its two words is kept.
  EXPECT_EQ(show(system.getCurrent()->getPartialSolution()), "x0 |-> x3 x4, x1 |-> x3, x2 |-> x4");
  EXPECT_EQ(system.findNextSolution() & WordSystem::SUCCESS, 0);
}
}  // namespace
