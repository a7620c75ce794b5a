// The nested depth-first search over small systems, and the whole chain
// from formula to Buchi automaton checked against direct evaluation of
// formulas on words.
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LtlTree.hh"
#include "foundation/BddSession.hh"
#include "ltl/GenBuchiAutomaton.hh"
#include "ltl/ModelChecker2.hh"

namespace
{
// A system given by successor lists and a valuation per state; a state
// with no successor list is its own only successor. Every question is
// counted.
class Kripke : public ModelChecker2::System
{
public:
  Kripke(std::vector<std::vector<int>> successors, std::vector<unsigned> valuations)
    : successors(std::move(successors)),
      valuations(std::move(valuations))
  {
  }

  int
  successor(int stateNr, int index) override
  {
    ++nrSuccessorCalls;
    const std::vector<int>& next = successors[stateNr];
    if (next.empty())
      return index == 0 ? stateNr : -1;
    return index < static_cast<int>(next.size()) ? next[index] : -1;
  }

  bool
  testProposition(int stateNr, int propositionIndex) override
  {
    ++tests[{stateNr, propositionIndex}];
    return (valuations[stateNr] >> propositionIndex) & 1;
  }

  bool
  isSuccessor(int from, int to) const
  {
    const std::vector<int>& next = successors[from];
    if (next.empty())
      return to == from;
    for (int n : next)
      {
        if (n == to)
          return true;
      }
    return false;
  }

  std::vector<std::vector<int>> successors;
  std::vector<unsigned> valuations;
  int nrSuccessorCalls = 0;
  std::map<std::pair<int, int>, int> tests;
};

// The system whose only run is the word.
Kripke
wordSystem(const Lasso& word)
{
  int n = static_cast<int>(word.valuations.size());
  std::vector<std::vector<int>> successors(n);
  for (int i = 0; i < n; ++i)
    successors[i] = {i + 1 < n ? i + 1 : word.loopStart};
  return Kripke(successors, word.valuations);
}

Lasso
randomWord(std::mt19937& random, int nrProps)
{
  int length = std::uniform_int_distribution<int>(1, 5)(random);
  Lasso word;
  for (int i = 0; i < length; ++i)
    word.valuations.push_back(std::uniform_int_distribution<unsigned>(0, (1u << nrProps) - 1)(random));
  word.loopStart = std::uniform_int_distribution<int>(0, length - 1)(random);
  return word;
}

// Searches for a run of the system that satisfies f; a run found is
// checked to be a run of the system that satisfies f.
bool
findRun(Kripke& system, const Ltl& f)
{
  LogicFormula formula;
  int top = build(formula, f);
  ModelChecker2 checker(system, formula, top);
  if (!checker.searchForCounterexample())
    return false;
  Lasso run;
  std::vector<int> states;
  for (int s : checker.getLeadIn())
    states.push_back(s);
  run.loopStart = static_cast<int>(states.size());
  for (int s : checker.getCycle())
    states.push_back(s);
  EXPECT_FALSE(checker.getCycle().empty());
  EXPECT_EQ(states[0], 0);
  for (std::size_t i = 0; i + 1 < states.size(); ++i)
    EXPECT_TRUE(system.isSuccessor(states[i], states[i + 1])) << text(f);
  EXPECT_TRUE(system.isSuccessor(states.back(), states[run.loopStart])) << text(f);
  for (int s : states)
    run.valuations.push_back(system.valuations[s]);
  EXPECT_TRUE(holds(f, run)) << text(f);
  return true;
}

class ModelChecker2Test : public testing::Test
{
protected:
  BddSession session;
  Ltl p = prop(0);
  Ltl q = prop(1);
};
}  // namespace

TEST_F(ModelChecker2Test, AcceptsExactlyTheWordsThatSatisfyTheFormula)
{
  std::mt19937 random(7);
  int nrAccepted = 0;
  for (int trial = 0; trial < 3000; ++trial)
    {
      int nrProps = 1 + trial % 3;
      Ltl f = randomFormula(random, nrProps, 1 + trial % 4);
      Lasso word = randomWord(random, nrProps);
      Kripke system = wordSystem(word);
      bool expected = holds(f, word);
      ASSERT_EQ(findRun(system, f), expected) << text(f);
      nrAccepted += expected;
    }
  // Both answers occur often enough for the comparison to mean something.
  EXPECT_GT(nrAccepted, 600);
  EXPECT_LT(nrAccepted, 2400);
}

TEST_F(ModelChecker2Test, FairnessCountersOfTheBuchiAutomaton)
{
  // Words that meet a recurrence condition finitely often, or only one of
  // two: the counter must start again from the first condition once all
  // were seen.
  struct Case
  {
    const char* what;
    Ltl formula;
    Lasso word;
    bool expected;
  };
  const Case cases[] = {
    {"p once, then never", always(eventually(p)), {{1, 0}, 1}, false},
    {"p forever after", always(eventually(p)), {{0, 1}, 1}, true},
    {"p and q alternate", always(eventually(p)) && always(eventually(q)), {{1, 2}, 0}, true},
    {"p and q once each", always(eventually(p)) && always(eventually(q)), {{1, 2, 0}, 2}, false},
    {"q stops", always(eventually(p)) && always(eventually(q)), {{3, 1}, 1}, false},
    {"three conditions met in turn", always(eventually(p)) && always(eventually(q)) && always(eventually(!p && !q)),
     {{1, 2, 0}, 0}, true},
    {"the third met only at the start", always(eventually(p)) && always(eventually(q)) && always(eventually(!p && !q)),
     {{0, 1, 2}, 1}, false},
  };
  for (const Case& c : cases)
    {
      Kripke system = wordSystem(c.word);
      EXPECT_EQ(findRun(system, c.formula), c.expected) << c.what;
    }
}

TEST_F(ModelChecker2Test, FindsRunsOfBranchingSystems)
{
  std::mt19937 random(11);
  for (int trial = 0; trial < 400; ++trial)
    {
      int nrStates = 1 + trial % 4;
      std::vector<std::vector<int>> successors(nrStates);
      std::vector<unsigned> valuations(nrStates);
      for (int s = 0; s < nrStates; ++s)
        {
          valuations[s] = std::uniform_int_distribution<unsigned>(0, 3)(random);
          int degree = std::uniform_int_distribution<int>(0, 2)(random);
          for (int d = 0; d < degree; ++d)
            successors[s].push_back(std::uniform_int_distribution<int>(0, nrStates - 1)(random));
        }
      Ltl f = randomFormula(random, 2, 3);
      Kripke system(successors, valuations);
      if (findRun(system, f))
        continue;
      // No run found: no run that is a lasso of up to 6 steps satisfies f.
      std::vector<int> path{0};
      std::function<void()> extend = [&]() {
        for (int loop = 0; loop < static_cast<int>(path.size()); ++loop)
          {
            if (!system.isSuccessor(path.back(), path[loop]))
              continue;
            Lasso run{{}, loop};
            for (int s : path)
              run.valuations.push_back(valuations[s]);
            ASSERT_FALSE(holds(f, run)) << text(f);
          }
        if (path.size() == 6)
          return;
        int last = path.back();
        std::vector<int> next = successors[last].empty() ? std::vector<int>{last} : successors[last];
        for (int n : next)
          {
            path.push_back(n);
            extend();
            path.pop_back();
          }
      };
      extend();
    }
}

TEST_F(ModelChecker2Test, DeadlockedStateLoopsOnItself)
{
  Kripke system({{}}, {1});
  LogicFormula formula;
  ModelChecker2 checker(system, formula, build(formula, always(p)));
  ASSERT_TRUE(checker.searchForCounterexample());
  EXPECT_TRUE(checker.getLeadIn().empty());
  ASSERT_EQ(checker.getCycle().length(), 1);
  EXPECT_EQ(checker.getCycle()[0], 0);
}

TEST_F(ModelChecker2Test, UnsatisfiableFormulaAsksTheSystemNothing)
{
  Kripke system({{0}}, {1});
  LogicFormula formula;
  ModelChecker2 checker(system, formula, build(formula, p && !p));
  EXPECT_FALSE(checker.searchForCounterexample());
  EXPECT_EQ(system.nrSuccessorCalls, 0);
  EXPECT_TRUE(system.tests.empty());
}

TEST_F(ModelChecker2Test, PropositionsAreTestedOnlyWhenNeededAndOnce)
{
  // 0 -> 1 -> 2 -> 1: only the second step's label depends on q, and
  // several labels depend on it there.
  Kripke system({{1}, {2}, {1}}, {0, 2, 2});
  LogicFormula formula;
  ModelChecker2 checker(system, formula, build(formula, next(q) && always(eventually(q)) && always(q || next(q))));
  EXPECT_TRUE(checker.searchForCounterexample());
  EXPECT_EQ(system.tests.count({0, 1}), 0u);
  for (const auto& [stateAndProp, count] : system.tests)
    EXPECT_EQ(count, 1) << stateAndProp.first << ' ' << stateAndProp.second;
  EXPECT_EQ(system.tests.count({0, 0}), 0u);
}

TEST_F(ModelChecker2Test, NoCycleThroughTheAcceptingState)
{
  // p holds only in state 1, which is passed once: <>[]p is not met, and
  // every product state is entered at most once per phase (the chain is
  // asked for each successor once).
  Kripke system({{1}, {2}, {}}, {0, 1, 0});
  LogicFormula formula;
  ModelChecker2 checker(system, formula, build(formula, eventually(always(p))));
  EXPECT_FALSE(checker.searchForCounterexample());
}

TEST_F(ModelChecker2Test, LongPathsNeedNoDeepRecursion)
{
  // A chain of a million states ending in a self loop, searched to the
  // end for a state where q holds: both phases walk the whole chain.
  const int length = 1000000;
  std::vector<std::vector<int>> successors(length);
  for (int s = 0; s + 1 < length; ++s)
    successors[s] = {s + 1};
  Kripke system(successors, std::vector<unsigned>(length, 1));
  LogicFormula formula;
  ModelChecker2 checker(system, formula, build(formula, eventually(q)));
  EXPECT_FALSE(checker.searchForCounterexample());
  // And a counterexample at the far end: the whole chain is its lead-in.
  system.valuations[length - 1] = 3;
  LogicFormula again;
  ModelChecker2 finder(system, again, build(again, eventually(q)));
  ASSERT_TRUE(finder.searchForCounterexample());
  EXPECT_EQ(finder.getLeadIn().length() + finder.getCycle().length(), length);
}

// The stop test: a test that never stops changes nothing; one that stops
// at its k-th question gives the work up there, at whatever stage it is
// asked (alternating automaton, generalised and degeneralised automaton,
// merging, search), and is asked nothing more.
TEST_F(ModelChecker2Test, StopTestGivesTheWorkUpWhereverItIsAsked)
{
  std::mt19937 random(5);
  int nrGivenUp = 0;
  for (int trial = 0; trial < 60; ++trial)
    {
      Ltl f = randomFormula(random, 2, 4);
      Lasso word = randomWord(random, 2);
      LogicFormula formula;
      int top = build(formula, f);
      int asked = 0;
      StopTest never = [&asked] {
        ++asked;
        return false;
      };
      Kripke plainSystem = wordSystem(word);
      ModelChecker2 plain(plainSystem, formula, top);
      bool expected = plain.searchForCounterexample();
      Kripke system = wordSystem(word);
      ModelChecker2 checker(system, formula, top, &never);
      ASSERT_EQ(checker.searchForCounterexample(), expected) << text(f);
      ASSERT_FALSE(checker.wasGivenUp());
      int total = asked;
      ASSERT_GT(total, 0);
      for (int k : {1, (total + 1) / 2, total})
        {
          int questions = 0;
          StopTest stopAtK = [&questions, k] { return ++questions == k; };
          Kripke stoppedSystem = wordSystem(word);
          ModelChecker2 stopped(stoppedSystem, formula, top, &stopAtK);
          EXPECT_FALSE(stopped.searchForCounterexample()) << text(f) << " stopped at " << k;
          EXPECT_TRUE(stopped.wasGivenUp()) << text(f) << " stopped at " << k;
          EXPECT_EQ(questions, k) << text(f);
          ++nrGivenUp;
        }
      // The same for the generalised automaton and its lasso search.
      asked = 0;
      GenBuchiAutomaton unstopped(&formula, top, &never);
      std::list<Bdd> prefix;
      std::list<Bdd> cycle;
      GenBuchiAutomaton reference(&formula, top);
      std::list<Bdd> referencePrefix;
      std::list<Bdd> referenceCycle;
      ASSERT_EQ(unstopped.searchLasso(prefix, cycle), reference.searchLasso(referencePrefix, referenceCycle));
      int lassoTotal = asked;
      int questions = 0;
      StopTest stopLast = [&questions, lassoTotal] { return ++questions == lassoTotal; };
      GenBuchiAutomaton stopped(&formula, top, &stopLast);
      EXPECT_FALSE(stopped.searchLasso(prefix, cycle)) << text(f);
      EXPECT_TRUE(stopped.wasGivenUp()) << text(f);
    }
  EXPECT_EQ(nrGivenUp, 180);
}
