// The lexer: tokens in each condition, bubbles and their terminators,
// comments, file names and the other texts it gathers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interpreter/Lexer.hh"
#include "LexerInput.hh"
#include "commandGrammar.hh"

// Checks what the lexer returns for short texts. Each test puts its text in a file through read(),
// picks a condition or asks for a bubble, a file name, the rest of a line or LaTeX text, and then
// calls yylex(), which returns a code and leaves the value in yylval. The tokens of a bubble
// collect in the shared lexerBubble, and the code returned is that of its terminator. Lexer state
// is global, so tests that loop over cases call TearDown() after each one, before the next text is
// read.
int yylex();

namespace
{
class LexerTest : public LexerInput
{
protected:
  // Holds for the latest yylex() call, and only if its code carries a token: NUMBER uses yyInt64
  // and file names use yyString.
  std::string tokenText() const { return Token::name(yylval.yyToken.getCode()); }
};

enum Condition
{
  COMMANDS,
  DECLARATIONS,
  ARGUMENTS
};

// COMMANDS needs no call, since the lexer starts out in that condition.
void
enter(Condition condition)
{
  if (condition == DECLARATIONS)
    enterDeclarationMode();
  else if (condition == ARGUMENTS)
    enterCommandArgumentMode();
}
}

TEST_F(LexerTest, CommandKeywordsNumbersAndSkippedTokens)
{
  // Words are matched whole, so reduces is not read as red plus a rest, and 007 is no number
  // because of its leading zeros. Skipped words return no code, so the first NUMBER is already the
  // 7.
  read("red reduces 007 7 ( . norm\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(yylex(), KW_REDUCE);
  EXPECT_EQ(yylex(), NUMBER);
  EXPECT_EQ(yylval.yyInt64, 7);
  EXPECT_EQ(yylex(), '(');
  EXPECT_EQ(yylex(), '.');
  EXPECT_EQ(yylex(), KW_NORMALIZE);
  EXPECT_EQ(yylex(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: \"input.quive\", line 1: skipped unexpected token: reduces\n"
            "Warning: \"input.quive\", line 1: skipped unexpected token: 007\n");
}

TEST_F(LexerTest, TokensPerCondition)
{
  struct Case
  {
    Condition condition;
    const char* input;
    std::vector<int> codes;
  };
  // Backquoted parentheses do not split an identifier, and a string with a letter right behind it
  // is one token. Among arguments a dot ends the command only when nothing but a comment follows
  // on the line: x. is ENDS_IN_DOT alone, but a plain IDENTIFIER in "x. y".
  const Case cases[] = {
    {DECLARATIONS, "op _+_ : ops -> x. ~> => :: id: jbo endfm endv pr",
     {KW_OP, IDENTIFIER, ':', KW_OPS, KW_ARROW, ENDS_IN_DOT, KW_PARTIAL, KW_ARROW2, KW_COLON2, KW_ID, KW_ENDM,
      KW_ENDM, KW_ENDV, KW_IMPORT}},
    {DECLARATIONS, "( ) * + , . : < = [ ] { | } ** f`(x`) \"a b\"c", {'(', ')', '*', '+', ',', '.', ':', '<', '=', '[',
      ']', '{', '|', '}', IDENTIFIER, IDENTIFIER, IDENTIFIER}},
    {ARGUMENTS, "in [ ] ( ) , : { } 12 012 x", {KW_IN, '[', ']', '(', ')', ',', ':', IDENTIFIER, IDENTIFIER,
      NUMERIC_ID, IDENTIFIER, IDENTIFIER}},
    {ARGUMENTS, "x.\n", {ENDS_IN_DOT}},
    {ARGUMENTS, "x. y\n", {IDENTIFIER, IDENTIFIER}},
    {ARGUMENTS, "x. *** note\n", {ENDS_IN_DOT}},
    {ARGUMENTS, ". y .\n", {IDENTIFIER, IDENTIFIER, '.'}},
  };
  for (const Case& c : cases)
    {
      read(std::string(c.input) + "\n");
      enter(c.condition);
      std::vector<int> codes;
      // The limit ends the loop if the lexer never returns 0. The longest case has 17 codes, so a
      // new one must stay below 20 to be checked in full.
      for (int code = yylex(); code != 0 && codes.size() < 20; code = yylex())
        codes.push_back(code);
      EXPECT_EQ(codes, c.codes) << c.input;
      TearDown();
    }
}

TEST_F(LexerTest, Bubbles)
{
  struct Case
  {
    Condition condition;
    const char* input;
    unsigned flags;
    // The number of tokens the bubble takes before a terminator counts. With 1, the first colon of
    // ": x : y" goes into the bubble and the second ends it.
    int minLength;
    int terminator;
    const char* bubble;
  };
  // Terminators inside parentheses opened by the bubble are passed over: "f(x, y), z" stops at the
  // second comma, and "a (b) ) c" at the parenthesis without a partner. In declarations a dot ends
  // the statement depending on what follows: it does before eq, but not before Z. A word such as
  // "b." ends the bubble as ENDS_IN_DOT and is left out of it.
  const Case cases[] = {
    {ARGUMENTS, "1 +\n2 . 3 .\n", STOP_AT_COMMAND_END, 1, '.', "1 + 2 . 3"},
    {ARGUMENTS, "1 . --- a comment\n", STOP_AT_COMMAND_END, 1, '.', "1"},
    {ARGUMENTS, "a b.\n", STOP_AT_COMMAND_END, 1, ENDS_IN_DOT, "a"},
    {ARGUMENTS, "a ) b .\n", STOP_AT_COMMAND_END, 1, '.', "a ) b"},
    {ARGUMENTS, "f(x, y), z .\n", STOP_AT_COMMA | STOP_AT_COMMAND_END, 1, ',', "f ( x , y )"},
    {ARGUMENTS, "a (b) ) c", STOP_AT_RIGHT_PAREN, 0, ')', "a ( b )"},
    {ARGUMENTS, ": x : y", STOP_AT_COLON, 1, ':', ": x"},
    {DECLARATIONS, "X = Y . eq", STOP_AT_STATEMENT_END, 1, '.', "X = Y"},
    {DECLARATIONS, "X = Y . Z .\n\n  op", STOP_AT_STATEMENT_END, 1, '.', "X = Y . Z"},
    {DECLARATIONS, "X = Y.\n endfm", STOP_AT_STATEMENT_END, 1, ENDS_IN_DOT, "X ="},
    {DECLARATIONS, "X => Y\n if Z", STOP_AT_IF | STOP_AT_STATEMENT_END, 1, KW_IF, "X => Y"},
    {DECLARATIONS, "X => Y", STOP_AT_RULE_ARROW, 1, KW_ARROW2, "X"},
    {DECLARATIONS, "a to b", STOP_AT_TO, 1, KW_TO, "a"},
    {DECLARATIONS, "a [ b", STOP_AT_LEFT_BRACKET, 1, '[', "a"},
    {DECLARATIONS, "0 ctor ]", STOP_AT_ATTRIBUTE | STOP_AT_RIGHT_BRACKET, 1, KW_CTOR, "0"},
    {DECLARATIONS, "0 ]", STOP_AT_ATTRIBUTE | STOP_AT_RIGHT_BRACKET, 1, ']', "0"},
    {DECLARATIONS, "a = b =", STOP_AT_EQUALS, 1, '=', "a"},
  };
  for (const Case& c : cases)
    {
      read(std::string(c.input) + "\n");
      enter(c.condition);
      testing::internal::CaptureStderr();
      lexBubble(c.flags, c.minLength);
      int terminator = yylex();
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(terminator, c.terminator) << c.input;
      EXPECT_EQ(text(lexerBubble), c.bubble) << c.input;
      // Matches only the case "a ) b .", where a right parenthesis has no partner and is not a
      // terminator either. The lexer warns but keeps it in the bubble.
      if (std::string(c.input).find(") b") != std::string::npos)
        EXPECT_EQ(err, "Warning: \"input.quive\", line 1: mismatched parentheses.\n");
      else
        EXPECT_EQ(err, "") << c.input;
      TearDown();
    }
}

TEST_F(LexerTest, BubbleAfterSavedTokens)
{
  read("[ 10 x ] .\n");
  enterCommandArgumentMode();
  ASSERT_EQ(yylex(), '[');
  lexSave(yylval.yyToken);
  ASSERT_EQ(yylex(), NUMERIC_ID);
  lexContinueSave(yylval.yyToken);
  ASSERT_EQ(yylex(), IDENTIFIER);
  // The tokens read so far were saved by hand: lexSave() begins the bubble with "[" and
  // lexContinueSave() adds 10. This call adds x and lets the next yylex() gather the rest up to
  // the dot.
  lexContinueBubble(yylval.yyToken, STOP_AT_COMMAND_END, 0);
  EXPECT_EQ(yylex(), '.');
  EXPECT_EQ(text(lexerBubble), "[ 10 x ]");
}

TEST_F(LexerTest, Comments)
{
  struct Case
  {
    const char* input;
    int lineOfNextToken;
  };
  // A parenthesis right after the marker, or after a blank, opens a comment that runs over lines
  // to its matching partner. Nested pairs are counted and a backquoted one is not, so "---(a `) b"
  // goes on to the next line. With other text in between, as in "***x(", the comment ends with its
  // line.
  const Case cases[] = {
    {"--- a comment\nred", 2},
    {"*** a comment ( with a parenthesis\nred", 2},
    {"***(a\nb) red", 2},
    {"*** (a (b)\nc\n) red", 3},
    {"---(a `) b\n) red", 2},
    {"***x(\nred", 2},
    {"---x\nred", 2},
    {"--->\nred", 2},
  };
  for (const Case& c : cases)
    {
      int start = lineNumber;
      read(std::string(c.input) + "\n");
      EXPECT_EQ(yylex(), KW_REDUCE) << c.input;
      EXPECT_EQ(yylval.yyToken.getLineNumber() - start + 1, c.lineOfNextToken) << c.input;
      TearDown();
    }
}

TEST_F(LexerTest, NullCharacterInCommentIsAdvised)
{
  // The length is needed because the string would otherwise end at the null character: 5 + 1 + 1 +
  // 1 + 3 + 1 = 12.
  read(std::string("--- a\0b\nred\n", 12));
  testing::internal::CaptureStderr();
  EXPECT_EQ(yylex(), KW_REDUCE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Advisory: \"input.quive\", line 1: Saw null character in comment.\n");
}

TEST_F(LexerTest, UnusableCharactersAreSkipped)
{
  // A hex escape takes in all hex digits that follow, so the name after \x01 must not begin with a
  // digit or a letter from a to f.
  read("` \"abc\n\x01x\n");
  enterDeclarationMode();
  testing::internal::CaptureStderr();
  EXPECT_EQ(yylex(), IDENTIFIER);
  EXPECT_EQ(tokenText(), "abc");
  EXPECT_EQ(yylex(), IDENTIFIER);
  EXPECT_EQ(tokenText(), "x");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: \"input.quive\", line 1: skipped: `\n"
            "Warning: \"input.quive\", line 1: skipped: \"\n"
            "Warning: \"input.quive\", line 2: skipped: \\001\n");
}

TEST_F(LexerTest, FileNames)
{
  struct Case
  {
    const char* input;
    const char* name;
  };
  // A backslash before a blank, a quote or another backslash is dropped and the next character
  // kept, while one at the end of the line stays. A tab ends the name even inside quotes, and a
  // quote in the middle of a name is an ordinary character.
  const Case cases[] = {
    {"  plain.quive\n", "plain.quive"},
    {"\"a b.quive\"\n", "a b.quive"},
    {"\"a\tb\"\n", "a"},
    {"a\\ b\n", "a b"},
    {"x\\\"y\\\\z\\\n", "x\"y\\z\\"},
    {"mid\"quote\n", "mid\"quote"},
    {"name rest of the line\n", "name"},
  };
  for (const Case& c : cases)
    {
      read(std::string(c.input) + "red\n");
      lexFileName();
      EXPECT_EQ(yylex(), FILE_NAME_STRING) << c.input;
      EXPECT_STREQ(yylval.yyString, c.name) << c.input;
      EXPECT_EQ(yylex(), KW_REDUCE) << "the rest of the line was not read on: " << c.input;
      TearDown();
    }
}

TEST_F(LexerTest, RestOfLineAndLatex)
{
  read(" -l foo\nls\n\\x{(a)} (b)) red\n");
  lexRestOfLine();
  EXPECT_EQ(yylex(), UNINTERPRETED_STRING);
  EXPECT_STREQ(yylval.yyString, " -l foo");
  EXPECT_EQ(yylex(), KW_LS);
  lexRestOfLine();
  EXPECT_EQ(yylex(), UNINTERPRETED_STRING);
  EXPECT_STREQ(yylval.yyString, "");
  lexLatex();
  EXPECT_EQ(yylex(), LATEX_STRING);
  // lexRestOfLine() leaves the newline unread, so the LaTeX text begins with it. The text runs on
  // past the balanced (a) and (b) to the first parenthesis without a partner, which comes back as
  // a token of its own.
  EXPECT_STREQ(yylval.yyString, "\n\\x{(a)} (b)");
  EXPECT_EQ(yylex(), ')');
  EXPECT_EQ(yylex(), KW_REDUCE);
}
