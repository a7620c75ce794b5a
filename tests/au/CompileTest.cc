// What compiling an associative pattern decides: the split into rigid and
// flex parts, the matching strategy, the size bounds and the shift factors
// of fixed-length runs.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListModule.hh"
#include "theories/au/AU_LhsAutomaton.hh"

namespace
{
// Compiles a table of associative patterns and compares the layout each automaton reports with the
// expected one; no subject is matched. Each row is one test with a new ListModule of the row's
// identity, in which the row's function builds the pattern. The rigid and flex counts of a row add
// up to the number of pattern arguments.
struct CompileCase
{
  const char* description;
  ListModule::Identity identity;
  bool atTop;
  std::function<Term*(ListModule&)> pattern;
  AU_LhsAutomaton::MatchStrategy strategy;
  int nrRigid;
  int nrFlex;
  // A variable that can take the identity counts as 0, otherwise as 1. So a constant, a variable
  // and a constant need 3 arguments without an identity and 2 with one on both sides.
  int minLength;
  // INT_MAX stands for no bound. Rows at the top have it even for two constants.
  int maxLength;
  // Compared from flex entry 0 onwards. An empty list checks nothing; it does not claim that there
  // are no factors.
  std::vector<int> shiftFactors;  // of the flex entries, when checked
  bool observed = false;          // compiled as search compiles a rule
};

// Found by GoogleTest through the parameter's type, so that a failure shows the description
// instead of raw bytes.
void
PrintTo(const CompileCase& c, std::ostream* s)
{
  *s << c.description;
}

class CompileTest : public ::testing::TestWithParam<CompileCase>
{
};

TEST_P(CompileTest, ChoosesTheLayoutAndStrategy)
{
  const CompileCase& c = GetParam();
  ListModule m(c.identity);
  ListModule::Pattern* p = m.compile(c.pattern(m), c.atTop, c.observed);
  AU_LhsAutomaton* a = p->au();
  // Stops the test here, since the checks below go through this pointer.
  ASSERT_NE(a, nullptr) << c.description;
  EXPECT_EQ(a->getMatchStrategy(), c.strategy) << c.description;
  EXPECT_EQ(a->getNrRigid(), c.nrRigid) << c.description;
  EXPECT_EQ(a->getNrFlex(), c.nrFlex) << c.description;
  EXPECT_EQ(a->getPatternMinLength(), c.minLength) << c.description;
  EXPECT_EQ(a->getPatternMaxLength(), c.maxLength) << c.description;
  for (size_t i = 0; i < c.shiftFactors.size(); ++i)
    EXPECT_EQ(a->getShiftFactor(static_cast<int>(i)), c.shiftFactors[i]) << c.description << " entry " << i;
  delete p;
}

// The factors fit a run tried from its last member back, where a failure tells how far to move on;
// -1 marks list variables. In the run a, a, b a failure at b allows a move of 1. Once b has
// matched, neither a can take its place, so both have 3. In the run a, E an element that E refuses
// cannot be a either, which gives E a factor of 2.
const CompileCase compileCases[] = {
  {"constants at both ends around a pure-sort variable", ListModule::NO_ID, false,
   [](ListModule& m) { return m.list({m.c(0), m.neVar("X"), m.c(1)}); },
   AU_LhsAutomaton::LONE_PURE_VARIABLE, 2, 1, 3, INT_MAX, {}},
  {"the same with an identity the variable may take", ListModule::BOTH_IDS, false,
   [](ListModule& m) { return m.list({m.c(0), m.listVar("X"), m.c(1)}); },
   AU_LhsAutomaton::LONE_PURE_VARIABLE, 2, 1, 2, INT_MAX, {}},
  {"a non-ground alien at an end is rigid", ListModule::BOTH_IDS, false,
   [](ListModule& m) { return m.list({m.c(0), m.g(m.eltVar("X"))}); },
   AU_LhsAutomaton::ALL_RIGID, 2, 0, 2, 2, {}},
  {"variables that each take one argument", ListModule::NO_ID, false,
   [](ListModule& m) { return m.list({m.eltVar("X"), m.eltVar("Y"), m.c(2)}); },
   AU_LhsAutomaton::ALL_RIGID, 3, 0, 3, 3, {}},
  {"a one-sided identity leaves search to full matching", ListModule::RIGHT_ID, false,
   [](ListModule& m) { return m.list({m.listVar("X"), m.c(0), m.listVar("Y")}); },
   AU_LhsAutomaton::FULL, 0, 3, 2, INT_MAX, {-1, 1, -1}},
  {"a one-sided identity and nothing to search", ListModule::RIGHT_ID, false,
   [](ListModule& m) { return m.list({m.eltVar("X"), m.c(0)}); },
   AU_LhsAutomaton::ALL_RIGID, 2, 0, 2, 2, {}},
  {"at the top with collapse symbols", ListModule::BOTH_IDS, true,
   [](ListModule& m) { return m.list({m.listVar("X"), m.listVar("Y")}); },
   AU_LhsAutomaton::FULL, 0, 2, 0, INT_MAX, {}},
  {"at the top, closed sorts and variables met once", ListModule::NO_ID, true,
   [](ListModule& m) { return m.list({m.neVar("X"), m.c(0), m.neVar("Y")}); },
   AU_LhsAutomaton::GREEDY, 0, 3, 3, INT_MAX, {-1, 1, -1}},
  {"a repeated variable rules out greedy matching", ListModule::NO_ID, false,
   [](ListModule& m) { return m.list({m.neVar("X"), m.c(0), m.neVar("X"), m.c(1), m.neVar("Y")}); },
   AU_LhsAutomaton::FULL, 0, 5, 5, INT_MAX, {}},
  {"a run whose later members cannot match what earlier ones did", ListModule::NO_ID, false,
   [](ListModule& m) { return m.list({m.neVar("X"), m.c(0), m.c(0), m.c(1), m.neVar("Y")}); },
   AU_LhsAutomaton::GREEDY, 0, 5, 5, INT_MAX, {-1, 3, 3, 1, -1}},
  {"a run member that subsumes its neighbour", ListModule::NO_ID, false,
   [](ListModule& m) { return m.list({m.neVar("X"), m.c(0), m.eltVar("E"), m.neVar("Y")}); },
   AU_LhsAutomaton::GREEDY, 0, 4, 4, INT_MAX, {-1, 1, 2, -1}},
  {"a ground run at the top, where any match will do", ListModule::NO_ID, true,
   [](ListModule& m) { return m.list({m.c(1), m.c(0)}); },
   AU_LhsAutomaton::GREEDY, 0, 2, 2, INT_MAX, {2, 1}},
  {"a ground run at the top, every match wanted", ListModule::BOTH_IDS, true,
   [](ListModule& m) { return m.list({m.c(1), m.c(0)}); },
   AU_LhsAutomaton::FULL, 0, 2, 2, INT_MAX, {2, 1}, true},
  {"every match wanted below the top", ListModule::NO_ID, false,
   [](ListModule& m) { return m.list({m.c(0), m.neVar("X"), m.c(1)}); },
   AU_LhsAutomaton::LONE_PURE_VARIABLE, 2, 1, 3, INT_MAX, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Patterns,
                         CompileTest,
                         ::testing::ValuesIn(compileCases),
                         [](const ::testing::TestParamInfo<CompileCase>& info) {
                           // Test names may not contain spaces, so the row's index is used instead
                           // of its description. Inserting a row renumbers those after it.
                           return "Case" + std::to_string(info.index);
                         });
}  // namespace
