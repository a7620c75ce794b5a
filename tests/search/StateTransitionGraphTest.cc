// The state graph and the rewrite condition fragments that explore it.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/statements/ConditionState.hh"
#include "core/LhsAutomaton.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "search/StateTransitionGraph.hh"

namespace
{
// Constants a, b, c, d, e with a => b, a => c, b => d, c => d and pairs
// f(_, _); h(X) rewrites to what X can reach.
class StateTransitionGraphTest : public testing::Test
{
protected:
  StateTransitionGraphTest()
  {
    StateTransitionGraph::registerGraphOperations();
    s = m.sort("S");
    t = m.sort("T");
    m.subsort(t, s);
    m.closeSortSet();
    for (const char* name : {"a", "b", "c", "d", "e"})
      constants.push_back(m.op(name, {}, s));
    f = m.op("f", {s, s}, s);
    h = m.op("h", {s}, s);
    m.closeSignatureAndFixUps();
    const int arcs[][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
    for (const auto& arc : arcs)
      m.rl(constant(arc[0]), constant(arc[1]));
    reach = m.rl(m.term(h, {m.var("X", s)}), m.var("Y", s),
                 {new RewriteConditionFragment(m.var("X", s), m.var("Y", s))});
    m.mb(constant(3), t);
    reachT = m.rl(m.term(f, {m.var("X", s), constant(4)}), m.var("Y", s),
                  {new RewriteConditionFragment(m.var("X", s), m.var("Y", s)),
                   new SortTestConditionFragment(m.var("Y", s), t)});
    m.closeTheory();
  }

  Term* constant(int i) { return m.term(constants[i]); }

  MiniModule m;
  Sort* s;
  Sort* t;
  std::vector<MiniSymbol*> constants;
  MiniSymbol* f;
  MiniSymbol* h;
  Rule* reach;
  Rule* reachT;
};
}  // namespace

TEST_F(StateTransitionGraphTest, SuccessorsAreFoundOnDemandAndShared)
{
  StateTransitionGraph graph(new RewritingContext(m.dag(constant(0))));
  EXPECT_EQ(graph.getStateCount(), 1);
  EXPECT_EQ(MiniModule::text(graph.getStateDag(0)), "a");
  EXPECT_EQ(graph.exploreSuccessor(0, 0), 1);
  EXPECT_EQ(graph.getStateCount(), 2);  // nothing beyond what was asked for
  EXPECT_EQ(graph.exploreSuccessor(0, 1), 2);
  EXPECT_EQ(graph.exploreSuccessor(0, 2), -1);
  EXPECT_EQ(graph.exploreSuccessor(0, 0), 1);
  EXPECT_EQ(graph.exploreSuccessor(1, 0), 3);
  EXPECT_EQ(graph.exploreSuccessor(2, 0), 3);  // d again: the same state
  EXPECT_EQ(graph.exploreSuccessor(3, 0), -1);
  EXPECT_EQ(graph.getStateCount(), 4);
  EXPECT_EQ(MiniModule::text(graph.getStateDag(3)), "d");
  EXPECT_EQ(graph.getStateParent(3), 1);
  EXPECT_EQ(graph.getContext()->getRlCount(), 4);
}

TEST_F(StateTransitionGraphTest, RewritesAtEveryPositionAreSuccessors)
{
  StateTransitionGraph graph(new RewritingContext(m.dag(m.term(f, {constant(0), constant(1)}))));
  std::vector<std::string> successors;
  for (int i = 0; graph.exploreSuccessor(0, i) != -1; ++i)
    successors.push_back(MiniModule::text(graph.getStateDag(graph.exploreSuccessor(0, i))));
  std::vector<std::string> expected = {"f(b, b)", "f(c, b)", "f(a, d)"};
  EXPECT_EQ(successors, expected);
}

// The states reachable from the instance, each once, in breadth-first
// order of discovery, the instance itself first; the exploration's rewrites
// count in the context that solves the condition.
TEST_F(StateTransitionGraphTest, RewriteConditionYieldsEachReachableStateOnce)
{
  DagNode* subject = m.dag(m.term(h, {constant(0)}));
  RewritingContext context(subject);
  context.reduce();
  context.clear(reach->getNrProtectedVariables());
  Subproblem* subproblem = nullptr;
  ASSERT_TRUE(reach->getLhsAutomaton()->match(subject, context, subproblem, nullptr));
  ASSERT_EQ(subproblem, nullptr);
  Vector<ConditionState*> state;
  int trialRef = -1;
  std::string solutions;
  for (bool first = true; reach->solveCondition(first, subject, context, nullptr, trialRef, state); first = false)
    solutions += MiniModule::text(context.value(1));
  EXPECT_EQ(solutions, "abcd");
  EXPECT_EQ(state.length(), 0);
  EXPECT_EQ(context.getRlCount(), 4);
  EXPECT_EQ(context.value(1), nullptr);  // the bindings are restored
}

TEST_F(StateTransitionGraphTest, RewriteConditionsWorkInsideRewriting)
{
  struct Case
  {
    Term* subject;
    const char* result;
    std::int64_t rewrites;
  };
  Case cases[] = {
    // The first solution is zero steps: h(a) => a.
    {m.term(h, {constant(0)}), "a", 1},
    // The first state of sort T is d, found by the third step of the
    // exploration (c => d is never tried), then the rule itself.
    {m.term(f, {constant(0), constant(4)}), "d", 4},
    {m.term(f, {constant(4), constant(4)}), "f(e, e)", 0},
  };
  for (Case& k : cases)
    {
      m.resetRules();
      RewritingContext context(m.dag(k.subject));
      context.rewrite(1);
      EXPECT_EQ(MiniModule::text(context.root()), k.result);
      EXPECT_EQ(context.getRlCount(), k.rewrites) << k.result;
    }
}
