// Narrowing searches and the variant commands, driven below the command
// language: the rewrite and narrowing counts a narrowing search adds to
// its initial context (none for =>1, =>+ and =>*, the steps and their
// reductions for =>!), the running totals of variables without a goal,
// and the variant commands with a limit of 0, which the command language
// cannot write.
#include <string>

#include <gtest/gtest.h>

#include "core/DagNode.hh"
#include "core/Term.hh"
#include "interpreter/CommandParser.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "LexerInput.hh"
#include "modules/PreModule.hh"
#include "modules/VisibleModule.hh"
#include "search/FreshVariableSource.hh"
#include "search/NarrowingSequenceSearch.hh"
#include "search/PositionState.hh"

namespace
{
// c(X) narrows to c(s(X)) and to d(X); d(0) reduces to e by an equation.
class NarrowingAndVariantsTest : public LexerInput
{
protected:
  void
  SetUp() override
  {
    read("mod STEPS is sort N . ops 0 e : -> N . op s : N -> N . ops c d : N -> N . var X : N .\n"
         "rl c(X) => c(s(X)) . rl c(0) => d(0) . eq d(0) = e .\n"
         "eq [z] : s(s(s(X))) = 0 [variant] . endm\nselect STEPS .\n");
    int result = 0;
    testing::internal::CaptureStderr();  // a redefinition advisory
    EXPECT_EQ(yyparse(result), 0);
    EXPECT_EQ(yyparse(result), 0);
    testing::internal::GetCapturedStderr();
    module = Interpreter::flatModuleOf(interpreter->getCurrentModule());
    ASSERT_NE(module, nullptr);
    interpreter->setFlag(Interpreter::SHOW_TIMING, false);
  }

  void
  TearDown() override
  {
    interpreter->setFlag(Interpreter::SHOW_TIMING, true);
    LexerInput::TearDown();
  }

  static Vector<Token>
  tokens(std::initializer_list<const char*> texts)
  {
    Vector<Token> result;
    for (const char* text : texts)
      {
        Token t;
        t.tokenize(Token::encode(text), 1);
        result.append(t);
      }
    return result;
  }

  // A search without a goal from c(X), with its depth bound.
  NarrowingSequenceSearch*
  search(int searchType, int maxDepth)
  {
    Term* t = module->parseTerm(tokens({"c", "(", "X", ")"}));
    EXPECT_NE(t, nullptr);
    DagNode* d = Interpreter::makeDag(t);
    return new NarrowingSequenceSearch(new UserLevelRewritingContext(d), searchType, nullptr, maxDepth,
                                       PositionState::NONEXEC_OK, new FreshVariableSource(module));
  }

  VisibleModule* module = nullptr;
};
}  // namespace

TEST_F(NarrowingAndVariantsTest, OnlyNormalFormSearchesCountTheirStepsAndRewrites)
{
  struct Case
  {
    int searchType;
    int solutions;
    std::int64_t narrowingSteps;
    std::int64_t rewrites;
  };
  // With bound 2: =>1 gives c(s(%1)) and e (d(0) reduced); =>+ adds
  // c(s(s(#1))); =>* the initial term too; =>! only e, after three steps
  // (c(s(s(#1))), at the bound, can be narrowed and is given up).
  for (const Case& c : {Case{0, 2, 0, 0}, Case{1, 3, 0, 0}, Case{2, 4, 0, 0}, Case{3, 1, 3, 1}})
    {
      NarrowingSequenceSearch* s = search(c.searchType, 2);
      int solutions = 0;
      while (s->findNextMatch())
        ++solutions;
      EXPECT_EQ(solutions, c.solutions) << c.searchType;
      EXPECT_EQ(s->getInitialContext()->getNarrowingCount(), c.narrowingSteps) << c.searchType;
      EXPECT_EQ(s->getInitialContext()->getEqCount(), c.rewrites) << c.searchType;
      delete s;
    }
}

TEST_F(NarrowingAndVariantsTest, WithoutAGoalTheVariableTotalsRunOn)
{
  NarrowingSequenceSearch* s = search(2, 1);
  std::string seen;
  while (s->findNextMatch())
    seen += std::to_string(s->getVariableTotalBefore()) + " ";
  // c(#1), c(s(%1)) and d(0) have 1, 1 and 0 variables.
  EXPECT_EQ(seen, "0 1 2 ");
  delete s;
}

TEST_F(NarrowingAndVariantsTest, VariantCommandsWithLimitZeroPrintOnlyTheirPreamble)
{
  testing::internal::CaptureStdout();
  interpreter->getVariants(tokens({"s", "(", "X", ")"}), 0, true, false);
  interpreter->getVariants(tokens({"s", "(", "X", ")"}), 0, false, false);
  interpreter->variantUnify(tokens({"s", "(", "X", ")", "=?", "0"}), 0, false);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "==========================================\n"
            "get irredundant variants [0] in STEPS : s(X) .\n"
            "rewrites: 1\n"
            "\n"
            "==========================================\n"
            "get variants [0] in STEPS : s(X) .\n"
            "\n"
            "==========================================\n"
            "variant unify [0] in STEPS : s(X) =? 0  .\n"
            "\n");
}
