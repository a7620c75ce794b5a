// The translation of formulas into alternating, generalised Buchi and
// Buchi automata: the shapes the later steps rely on.
#include <sstream>

#include <gtest/gtest.h>

#include "LtlTree.hh"
#include "foundation/BddSession.hh"
#include "ltl/BuchiAutomaton2.hh"
#include "ltl/GenBuchiAutomaton.hh"
#include "ltl/VeryWeakAlternatingAutomaton.hh"

namespace
{
class AutomataTest : public testing::Test
{
protected:
  template<class Automaton>
  static std::string
  listing(const Automaton& a)
  {
    std::ostringstream s;
    a.dump(s);
    return s.str();
  }

  BddSession session;
  LogicFormula formula;
  Ltl p = prop(0);
  Ltl q = prop(1);
};
}  // namespace

TEST_F(AutomataTest, FormulaGraphSharesEqualSubformulas)
{
  int top = build(formula, p && p);
  EXPECT_EQ(formula.getNrNodes(), 2);
  EXPECT_EQ(formula.getArg(top, 0), formula.getArg(top, 1));
  int again = build(formula, p && p);
  EXPECT_EQ(again, top);
  EXPECT_EQ(formula.getNrNodes(), 2);
  int u = build(formula, until(p, next(!q)));
  EXPECT_FALSE(formula.isPropositional(u));
  EXPECT_TRUE(formula.isPropositional(build(formula, !q || p)));
  std::ostringstream s;
  formula.dump(s);
  EXPECT_EQ(s.str(), "0\tprop0\n1\t0 /\\ 0\n2\tprop1\n3\t~ 2\n4\t@ 3\n5\t0 U 4\n6\t3 \\/ 0\n");
}

TEST_F(AutomataTest, AlternatingAutomatonStates)
{
  {
    VeryWeakAlternatingAutomaton a(&formula, build(formula, tt()));
    EXPECT_EQ(listing(a), "begin{VeryWeakAlternatingAutomaton}\nstate 0\n{}\ttrue\n\n"
                          "initial state conjunctions\n{0}\ttrue\nend{VeryWeakAlternatingAutomaton}\n");
  }
  {
    // One state, the until node, final; its staying label is reduced by
    // the exit.
    LogicFormula f;
    VeryWeakAlternatingAutomaton a(&f, build(f, until(p, q)));
    EXPECT_EQ(listing(a), "begin{VeryWeakAlternatingAutomaton}\nstate 0\tfinal\n{}\tx1\n{0}\tx0.(~x1)\n\n"
                          "initial state conjunctions\n{0}\ttrue\nend{VeryWeakAlternatingAutomaton}\n");
    EXPECT_EQ(a.getNrFinalStates(), 1);
  }
  {
    // Or and and nodes are never states.
    LogicFormula f;
    VeryWeakAlternatingAutomaton a(&f, build(f, p || q));
    EXPECT_EQ(a.getNrStates(), 2);
    std::ostringstream s;
    a.getInitialStates().dump(s, 0);
    EXPECT_EQ(s.str(), "{0}\ttrue\n{1}\ttrue\n");
  }
  {
    LogicFormula f;
    VeryWeakAlternatingAutomaton a(&f, build(f, p && q));
    std::ostringstream s;
    a.getInitialStates().dump(s, 0);
    EXPECT_EQ(s.str(), "{0, 1}\ttrue\n");
  }
  {
    LogicFormula f;
    VeryWeakAlternatingAutomaton a(&f, build(f, next(prop(15))));
    EXPECT_GE(BddSession::getNrVariables(), 16);
  }
}

TEST_F(AutomataTest, GeneralisedAutomatonOfTrueAndFalse)
{
  {
    GenBuchiAutomaton a(&formula, build(formula, tt()));
    // The initial state and the state without obligations have equal
    // maps, so one pass merges them into one looping state.
    EXPECT_EQ(a.getNrStates(), 2);
    a.collapseToFixedPoint();
    ASSERT_EQ(a.getNrStates(), 1);
    a.findComponents();
    EXPECT_EQ(a.getStatus(a.getComponent(0)), GenBuchiAutomaton::STATUS_FAIR);
    EXPECT_EQ(listing(a), "begin{GenBuchiAutomaton}\nstate 0\t(0)\n0\t{}\ttrue\n\ninitial states: {0}\n\n"
                          "end{GenBuchiAutomaton}\n");
  }
  {
    LogicFormula f;
    GenBuchiAutomaton a(&f, build(f, ff()));
    EXPECT_EQ(a.getNrStates(), 1);
    EXPECT_TRUE(a.getTransitions(0).empty());
    a.shrink();
    EXPECT_EQ(a.getNrStates(), 0);
    EXPECT_TRUE(a.getInitialStates().empty());
  }
}

TEST_F(AutomataTest, ComponentsKeepOnlyTheConditionsThatAreNeeded)
{
  // [] <> (p /\ q) gives one condition; the conjunction of two
  // eventualities that are always met together needs only the first.
  GenBuchiAutomaton a(&formula, build(formula, always(eventually(p)) && always(eventually(p))));
  EXPECT_EQ(a.getFairnessCount(), 1);
  LogicFormula f;
  Ltl both = eventually(p && q);
  GenBuchiAutomaton b(&f, build(f, until(tt(), both) && until(p || tt(), both)));
  EXPECT_EQ(b.getFairnessCount(), 3);
  b.shrink();
  EXPECT_LT(b.getFairnessCount(), 3);
  // Outside accepting components no transition keeps a fairness set.
  b.findComponents();
  for (int s = 0; s < b.getNrStates(); ++s)
    {
      for (const auto& t : b.getTransitions(s))
        {
          bool internal = b.getComponent(t.first.first) == b.getComponent(s);
          if (!internal || b.getStatus(b.getComponent(s)) != GenBuchiAutomaton::STATUS_FAIR)
            {
              EXPECT_TRUE(b.getFairnessSet(t.first.second).empty());
            }
        }
    }
}

TEST_F(AutomataTest, BuchiAutomatonCounters)
{
  {
    BuchiAutomaton2 a(&formula, build(formula, ff()));
    EXPECT_EQ(a.getNrStates(), 0);
    EXPECT_TRUE(a.getInitialStates().empty());
  }
  {
    // No fairness condition: every state is accepting.
    LogicFormula f;
    BuchiAutomaton2 a(&f, build(f, always(p || next(q))));
    ASSERT_GT(a.getNrStates(), 0);
    for (int s = 0; s < a.getNrStates(); ++s)
      EXPECT_TRUE(a.isAccepting(s)) << s;
  }
  {
    // Two conditions: accepting states are visited only on the runs that
    // see p and q infinitely often, and some state is not accepting.
    LogicFormula f;
    BuchiAutomaton2 a(&f, build(f, always(eventually(p)) && always(eventually(q))));
    int nrAccepting = 0;
    for (int s = 0; s < a.getNrStates(); ++s)
      nrAccepting += a.isAccepting(s);
    EXPECT_GT(nrAccepting, 0);
    EXPECT_LT(nrAccepting, a.getNrStates());
    // Every transition into an accepting state needs p or q or both: from
    // counter 0 only a step satisfying both conditions reaches the
    // accepting counter at once.
    for (int s = 0; s < a.getNrStates(); ++s)
      {
        for (const auto& t : a.getTransitions(s))
          {
            if (a.isAccepting(t.first) && !a.isAccepting(s))
              {
                EXPECT_TRUE(Bdd(bdd_imp(t.second, bdd_ithvar(0) | bdd_ithvar(1))).isTrue());
              }
          }
      }
  }
}
