// The sequence search: the states each search type and depth bound
// proposes, the arcs and successor lists of the graph, goals whose
// condition has several solutions in one state, and an abort.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "support/RecordingContext.hh"
#include "core/statements/Equation.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "foundation/Token.hh"
#include "search/Pattern.hh"
#include "search/RewriteSequenceSearch.hh"

namespace
{
using S = SequenceSearch;

// a => b twice ([ab], and [ab2] through c2 = b), a => c, b => d, c => d,
// d => a; p => q, p => r, q => s, r => t.
class RewriteSequenceSearchTest : public testing::Test
{
protected:
  RewriteSequenceSearchTest()
  {
    StateTransitionGraph::registerGraphOperations();
    s = m.sort("S");
    m.closeSortSet();
    for (const char* name : {"a", "b", "c", "c2", "d", "p", "q", "r", "s", "t"})
      constants[name] = m.op(name, {}, s);
    m.closeSignatureAndFixUps();
    m.eq(constant("c2"), constant("b"));
    const char* const rules[][3] = {{"ab", "a", "b"}, {"ab2", "a", "c2"}, {"ac", "a", "c"}, {"bd", "b", "d"},
                                    {"cd", "c", "d"}, {"da", "d", "a"},   {"pq", "p", "q"}, {"pr", "p", "r"},
                                    {"qs", "q", "s"}, {"rt", "r", "t"}};
    for (const auto& r : rules)
      m.insertRule(new Rule(Token::encode(r[0]), constant(r[1]), constant(r[2])));
    m.closeTheory();
  }

  Term* constant(const char* name) { return m.term(constants[name]); }
  Pattern* anyState() { return new Pattern(m.var("X", s), false); }

  // The states of the solutions, then the number of states made.
  std::string
  solutions(const char* initial, int searchType, int maxDepth, Pattern* goal = nullptr)
  {
    RewriteSequenceSearch search(new RewritingContext(m.dag(constant(initial))),
                                 searchType,
                                 goal == nullptr ? anyState() : goal,
                                 maxDepth);
    std::string result;
    while (search.findNextMatch())
      result += MiniModule::text(search.getStateDag(search.getSolutionState())) + " ";
    return result + std::to_string(search.getStateCount());
  }

  MiniModule m;
  Sort* s;
  std::map<std::string, MiniSymbol*> constants;
};
}  // namespace

TEST_F(RewriteSequenceSearchTest, SearchTypesAndDepthBounds)
{
  struct Case
  {
    const char* initial;
    int searchType;
    int maxDepth;
    const char* expected;
  };
  const Case cases[] = {
    {"a", S::ANY_STEPS, -1, "a b c d 4"},
    {"a", S::ANY_STEPS, 0, "a 1"},
    {"a", S::ANY_STEPS, 1, "a b c 3"},
    // The initial state comes back only through the cycle.
    {"a", S::AT_LEAST_ONE_STEP, -1, "b c d a 4"},
    {"a", S::AT_LEAST_ONE_STEP, 2, "b c d 4"},
    // =>1 ignores the bound: depth 1 only, and d is never made.
    {"a", S::ONE_STEP, 5, "b c 3"},
    {"d", S::ONE_STEP, -1, "a 2"},
    {"a", S::NORMAL_FORM, -1, "4"},
    {"p", S::NORMAL_FORM, -1, "s t 5"},
    // q and r at the bound rewrite, so they are not proposed; they are
    // expanded only until their first successors, s and t, which are
    // never examined.
    {"p", S::NORMAL_FORM, 1, "5"},
    {"p", S::NORMAL_FORM, 2, "s t 5"},
    {"p", S::NORMAL_FORM, 0, "2"},
    {"s", S::NORMAL_FORM, -1, "s 1"},
    {"s", S::NORMAL_FORM, 0, "s 1"},
    {"s", S::AT_LEAST_ONE_STEP, -1, "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(solutions(c.initial, c.searchType, c.maxDepth), c.expected)
      << c.initial << " type " << c.searchType << " depth " << c.maxDepth;
}

// Two rewrites of a to b (one through c2 = b) make one state, named twice
// in the successor list; its arc holds both rules, the first in module
// order.
TEST_F(RewriteSequenceSearchTest, ArcsAndSuccessors)
{
  RewriteSequenceSearch search(new RewritingContext(m.dag(constant("a"))), S::ANY_STEPS, anyState(), -1);
  EXPECT_EQ(search.getStateCount(), 1);
  EXPECT_EQ(search.exploreSuccessor(0, 0), 1);
  EXPECT_EQ(search.exploreSuccessor(0, 1), 1);
  EXPECT_EQ(search.exploreSuccessor(0, 2), 2);
  EXPECT_EQ(search.exploreSuccessor(0, 3), -1);
  EXPECT_EQ(search.exploreSuccessor(0, 3), -1);
  EXPECT_EQ(search.getStateCount(), 3);
  std::vector<std::pair<int, std::string>> arcs;
  StateTransitionGraph::ArcMap arcMap = search.getStateArcs(0);
  for (const StateTransitionGraph::ArcMap::Arc& arc : arcMap)
    arcs.push_back({arc.target, Token::name(arc.rule->getLabel())});
  std::vector<std::pair<int, std::string>> expected = {{1, "ab"}, {1, "ab2"}, {2, "ac"}};
  EXPECT_EQ(arcs, expected);
  EXPECT_EQ(search.getStateRule(1)->getLabel(), Token::encode("ab"));
  EXPECT_EQ(search.getStateParent(1), 0);
  EXPECT_EQ(search.getContext()->getRlCount(), 3);
  EXPECT_EQ(search.getContext()->getEqCount(), 1);
  EXPECT_EQ(search.exploreSuccessor(1, 0), 3);
  EXPECT_EQ(search.exploreSuccessor(3, 0), 0);
  EXPECT_EQ(search.getStateRule(3)->getLabel(), Token::encode("bd"));
}

// Each solution of the goal's condition in one state is a solution of its
// own, with the same state number.
TEST_F(RewriteSequenceSearchTest, GoalConditionWithSeveralSolutions)
{
  Vector<ConditionFragment*> condition;
  condition.append(new RewriteConditionFragment(m.var("X", s), m.var("Y", s)));
  Pattern* goal = new Pattern(m.var("X", s), false, condition);
  ASSERT_FALSE(goal->isBad());
  RewriteSequenceSearch search(new RewritingContext(m.dag(constant("q"))), S::ANY_STEPS, goal, -1);
  std::string found;
  while (search.findNextMatch())
    {
      found += std::to_string(search.getSolutionState()) + ":" + MiniModule::text(search.getSubstitution()->value(1))
               + " ";
    }
  EXPECT_EQ(found, "0:q 0:s 1:s ");
}

// An abort stops the search at once; the state being expanded keeps its
// pending rewrites and is not exhausted.
TEST_F(RewriteSequenceSearchTest, AbortEndsTheSearch)
{
  TracingOn tracing;
  RecordingContext* context = new RecordingContext(m.dag(constant("a")));
  RewriteSequenceSearch search(context, S::AT_LEAST_ONE_STEP, anyState(), -1);
  context->abortAfter = 2;
  // The third hook, reducing c2 after the second rewrite, aborts.
  EXPECT_TRUE(search.findNextMatch());
  EXPECT_FALSE(search.findNextMatch());
  EXPECT_EQ(search.getStateCount(), 2);
  context->aborted = false;
  context->abortAfter = -1;
  EXPECT_EQ(search.exploreSuccessor(0, 1), 2) << "state 0 was not marked exhausted";
}
