// The search and match commands with a limit of 0, which the command
// language cannot write (its numbers start with a digit from 1 to 9): they
// print nothing but their echo and stay continuable, and the continuation
// numbers its solutions from 1.
#include <string>

#include <gtest/gtest.h>

#include "interpreter/CommandParser.hh"
#include "interpreter/Interpreter.hh"
#include "LexerInput.hh"

namespace
{
class SearchCommandsTest : public LexerInput
{
protected:
  void
  SetUp() override
  {
    read("mod SEARCHED is sort S . ops a b : -> S . rl a => b . endm\nselect SEARCHED .\n");
    int result = 0;
    testing::internal::CaptureStderr();  // a redefinition advisory
    EXPECT_EQ(yyparse(result), 0);
    EXPECT_EQ(yyparse(result), 0);
    testing::internal::GetCapturedStderr();
    interpreter->setFlag(Interpreter::SHOW_STATS, false);
  }

  void
  TearDown() override
  {
    interpreter->clearContinueInfo();
    interpreter->setFlag(Interpreter::SHOW_STATS, true);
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

  // Standard output of the commands; nothing may go to standard error.
  template<class Commands>
  static std::string
  output(Commands commands)
  {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    commands();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return testing::internal::GetCapturedStdout();
  }
};
}  // namespace

TEST_F(SearchCommandsTest, SearchWithLimitZeroIsContinuable)
{
  std::string echo =
    output([] { interpreter->search(tokens({"a", "=>*", "X:S"}), 0, Interpreter::NONE, SearchKind::SEARCH); });
  EXPECT_EQ(echo.find("Solution"), std::string::npos) << echo;
  EXPECT_NE(echo.find("search [0] in SEARCHED : a =>* X:S ."), std::string::npos) << echo;
  EXPECT_EQ(output([] { interpreter->cont(1, false); }), "\nSolution 1 (state 0)\nX:S --> a\n");
  EXPECT_EQ(output([] { interpreter->cont(Interpreter::NONE, false); }),
            "\nSolution 2 (state 1)\nX:S --> b\n\nNo more solutions.\n");
  EXPECT_EQ(output([] { interpreter->showSearchPathLabels(1); }), "(unlabeled rule)\n");
}

TEST_F(SearchCommandsTest, MatchWithLimitZeroIsContinuable)
{
  std::string echo = output([] { interpreter->match(tokens({"X:S", "<=?", "a"}), false, 0); });
  EXPECT_EQ(echo.find("Solution"), std::string::npos) << echo;
  EXPECT_EQ(output([] { interpreter->cont(Interpreter::NONE, false); }), "\nSolution 1\nX:S --> a\n");
}
