// Search modulo SMT through its engine: the states it makes (their terms,
// constraints and fresh-variable numbers), depth bounds, and the commands'
// bounds that the command language cannot write (0).
#include <string>

#include <gtest/gtest.h>

#include "core/RewritingContext.hh"
#include "core/Substitution.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "smt/SMT.hh"
#include "SmtFixture.hh"

#if QUIVE_HAVE_CVC4

namespace
{
class SMT_RewriteSequenceSearchTest : public SmtFixture
{
protected:
  void
  SetUp() override
  {
    SmtFixture::SetUp();
    counter = module("COUNTER");
  }

  void
  TearDown() override
  {
    delete search;
    interpreter->clearContinueInfo();
    SmtFixture::TearDown();
  }

  // A search in COUNTER: "subject =>? goal such that condition".
  void
  makeSearch(const std::string& command, int maxDepth)
  {
    Term* subject;
    int searchType;
    Term* goal;
    Vector<ConditionFragment*> condition;
    ASSERT_TRUE(counter->parseSearchCommand(tokens(command), subject, searchType, goal, condition));
    DagNode* d = Interpreter::makeDag(subject);
    SMT_Info& info = counter->getSMT_Info();
    search = new SMT_RewriteSequenceSearch(new UserLevelRewritingContext(d),
                                           searchType,
                                           goal,
                                           condition,
                                           info,
                                           new VariableGenerator(info),
                                           maxDepth,
                                           0);
  }

  int
  countSolutions()
  {
    int n = 0;
    while (search->findNextMatch())
      ++n;
    return n;
  }

  std::string
  text(DagNode* d)
  {
    std::ostringstream s;
    s << d;
    return s.str();
  }

  VisibleModule* counter = nullptr;
  SMT_RewriteSequenceSearch* search = nullptr;
};
}  // namespace

// The rewrites of one state share the state's numbers: up and down of
// state 0 both make #1-Y, down also #2-Z; a state's number is the last
// one its rewrite used.
TEST_F(SMT_RewriteSequenceSearchTest, StatesAndFreshVariableNumbers)
{
  makeSearch("< X:Integer , on > =>+ S:State such that X:Integer === 0 = true", 2);
  EXPECT_EQ(countSolutions(), 4);
  struct Expected
  {
    int parent;
    int number;
    const char* term;
  };
  const Expected states[] = {
    {-1, 0, "< X,on >"},
    {0, 1, "< #1-Y:Integer,on >"},
    {0, 2, "< #1-Y:Integer,off >"},
    {1, 2, "< #2-Y:Integer,on >"},
    {1, 3, "< #2-Y:Integer,off >"},
  };
  ASSERT_EQ(search->getNrStates(), 5);
  for (int i = 0; i < 5; ++i)
    {
      EXPECT_EQ(search->getStateParent(i), states[i].parent) << i;
      EXPECT_EQ(search->getStateVariableNumber(i), states[i].number) << i;
      EXPECT_EQ(text(search->getStateDag(i)), states[i].term) << i;
    }
  EXPECT_EQ(text(search->getStateConstraint(2)), "X === 0 and (#1-Y:Integer === X - #2-Z:Integer and #2-Z:Integer > 0)");
  // Asking again after the end answers no more.
  EXPECT_FALSE(search->findNextMatch());
}

// With a bound of 0 the initial state is the only state; with =>* it is
// offered only when its constraint holds, and an initial constraint that
// cannot hold leaves no state at all to expand either.
TEST_F(SMT_RewriteSequenceSearchTest, InitialStateAndDepthZero)
{
  struct Case
  {
    const char* command;
    int maxDepth;
    int solutions;
    int states;
  };
  const Case cases[] = {
    {"< X:Integer , on > =>* S:State such that X:Integer === 0 = true", 0, 1, 1},
    {"< X:Integer , on > =>+ S:State such that X:Integer === 0 = true", 0, 0, 1},
    {"< X:Integer , on > =>* S:State such that X:Integer > 2 = true /\\ X:Integer < 1 = true", -1, 0, 1},
    {"< X:Integer , on > =>1 S:State such that X:Integer === 5 = true", -1, 1, 2},
    {"< X:Integer , on > =>* < X:Integer , on > such that X:Integer >= 0 = true", -1, 1, 6},
  };
  for (const Case& c : cases)
    {
      makeSearch(c.command, c.maxDepth);
      testing::internal::CaptureStderr();
      EXPECT_EQ(countSolutions(), c.solutions) << c.command;
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.command;
      EXPECT_EQ(search->getNrStates(), c.states) << c.command;
      delete search;
      search = nullptr;
    }
}

// The goal's SMT variables are left out of the substitution shown: their
// bindings are in the final constraint.
TEST_F(SMT_RewriteSequenceSearchTest, GoalVariables)
{
  makeSearch("< X:Integer , on > =>1 < Y:Integer , M:Mode > such that X:Integer === 0 = true", -1);
  ASSERT_TRUE(search->findNextMatch());
  const NatSet& smtVariables = search->getSMT_VarIndices();
  EXPECT_EQ(smtVariables.size(), 1);
  EXPECT_TRUE(smtVariables.contains(0));
  EXPECT_EQ(text(search->getSubstitution()->value(1)), "on");
  EXPECT_EQ(text(search->getFinalConstraint()),
            "X === 0 and (#1-Y:Integer === X + 1 and X < 2) and Y === #1-Y:Integer");
}

// Limits and bounds of 0 through the command: a limit of 0 prints only the
// command, a bound of 0 leaves state 0 alone.
TEST_F(SMT_RewriteSequenceSearchTest, CommandBoundsOfZero)
{
  read("select COUNTER .\n");
  int result = 0;
  EXPECT_EQ(yyparse(result), 0);
  auto output = [](std::int64_t limit, std::int64_t depth, const char* arrow) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::string command = std::string("< X:Integer , on > ") + arrow + " < Y:Integer , M:Mode > such that X:Integer === 0 = true";
    interpreter->search(tokens(command), limit, depth, SearchKind::SMT_SEARCH);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return testing::internal::GetCapturedStdout();
  };
  std::string echo = output(0, Interpreter::NONE, "=>*");
  EXPECT_NE(echo.find("smt-search [0] in COUNTER : < X,on > =>* < Y,M:Mode > such that X === 0 = true ."),
            std::string::npos)
    << echo;
  EXPECT_EQ(echo.find("Solution"), std::string::npos) << echo;
  std::string depthZero = output(Interpreter::NONE, 0, "=>*");
  EXPECT_NE(depthZero.find("\nSolution 1\nM:Mode --> on\nwhere X === 0 and Y === X\n"), std::string::npos) << depthZero;
  EXPECT_EQ(depthZero.find("Solution 2"), std::string::npos) << depthZero;
  EXPECT_EQ(output(Interpreter::NONE, 0, "=>+").find("Solution"), std::string::npos);
}

#endif
