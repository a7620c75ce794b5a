// Error detection after a failed parse: the first entry is the leftmost
// detected error, with the terminals that could have stood there; bubbles
// that meet an excluded terminal or an unbalanced closing parenthesis open
// entries of their own.
#include <gtest/gtest.h>

#include "TestGrammar.hh"

namespace
{
void
makeExpressions(TestGrammar& g)
{
  // Terminal order: + * ( ) a b; so expected terminals print in that order.
  g.nonTerminal("E", -1);
  g.production("plus", "E", "E + E", 33, {33, 32});
  g.production("times", "E", "E * E", 31, {31, 30});
  g.production("paren", "E", "( E )", 0, {127});
  g.production("a", "E", "a");
  g.production("b", "E", "b");
}

struct ErrorCase
{
  const char* sentence;
  int position;
  const char* expected;
};
}  // namespace

TEST(TVRK_ParserErrors, FirstEntryIsWhereTheSentenceGoesWrong)
{
  TestGrammar g;
  makeExpressions(g);
  const ErrorCase cases[] = {
    {"", 0, "( a b"},
    {"a + * b", 2, "( a b"},
    {"a +", 2, "( a b"},
    {"a b", 1, "+ *"},
    {"( a b", 2, "+ * )"},
    {"( a + b", 4, "+ * )"},
    {"a ) b", 1, "+ *"},
    {"a + zz", 2, "( a b"},
    {"zz", 0, "( a b"},
  };
  for (const ErrorCase& c : cases)
    {
      SCOPED_TRACE(c.sentence);
      EXPECT_EQ(g.parse(c.sentence, "E"), 0);
      ASSERT_GE(g.parser.getNumberOfErrors(), 1);
      EXPECT_EQ(g.parser.getErrorPosition(1), c.position);
      EXPECT_EQ(g.expectedAt(1), c.expected);
      EXPECT_TRUE(g.parser.getErrorExcludedBubbles(1).empty());
      EXPECT_TRUE(g.parser.getErrorUnbalancedBubbles(1).empty());
    }
}

TEST(TVRK_ParserErrors, EntriesAreOnlyForTheLastFailedParse)
{
  TestGrammar g;
  makeExpressions(g);
  EXPECT_EQ(g.parse("a + * b", "E"), 0);
  int n = g.parser.getNumberOfErrors();
  ASSERT_GE(n, 1);
  for (int i = 2; i <= n; ++i)
    EXPECT_GT(g.parser.getErrorPosition(i), g.parser.getErrorPosition(i - 1));
  for (int bad : {0, -1, n + 1})
    {
      EXPECT_EQ(g.parser.getErrorPosition(bad), -1);
      EXPECT_TRUE(g.parser.getErrorTerminals(bad).empty());
      EXPECT_TRUE(g.parser.getErrorExcludedBubbles(bad).empty());
    }
  EXPECT_EQ(g.parse("a + b", "E"), 1);
  EXPECT_EQ(g.parser.getNumberOfErrors(), 0);
  EXPECT_EQ(g.parser.getErrorPosition(1), -1);
}

TEST(TVRK_ParserErrors, BubbleErrors)
{
  // Statements "eq" bubble "." and "rl" bubble ".": both bubbles keep their
  // parentheses balanced and may not contain "eq"; the first needs at
  // least four tokens, the second one.
  TestGrammar g;
  g.nonTerminal("S", -1);
  g.nonTerminal("B", -2);
  g.nonTerminal("C", -3);
  g.production("eq", "S", "eq B .");
  g.production("rl", "S", "rl C .");
  g.bubble("b", "B", 4, -1, "(", ")", "eq");
  g.bubble("c", "C", 1, -1, "(", ")", "eq");
  int b = g.nonTerminalCode("B");

  // An excluded terminal among the tokens the bounds force into the bubble.
  EXPECT_EQ(g.parse("eq x eq y z .", "S"), 0);
  ASSERT_GE(g.parser.getNumberOfErrors(), 1);
  EXPECT_EQ(g.parser.getErrorPosition(1), 2);
  ASSERT_EQ(g.parser.getErrorExcludedBubbles(1).length(), 1);
  EXPECT_EQ(g.parser.getErrorExcludedBubbles(1)[0], b);
  EXPECT_TRUE(g.parser.getErrorUnbalancedBubbles(1).empty());

  // A closing parenthesis without an opening one.
  EXPECT_EQ(g.parse("eq x ) y z .", "S"), 0);
  ASSERT_GE(g.parser.getNumberOfErrors(), 1);
  EXPECT_EQ(g.parser.getErrorPosition(1), 2);
  ASSERT_EQ(g.parser.getErrorUnbalancedBubbles(1).length(), 1);
  EXPECT_EQ(g.parser.getErrorUnbalancedBubbles(1)[0], b);
  EXPECT_TRUE(g.parser.getErrorExcludedBubbles(1).empty());

  // Past its lower bound a bubble simply ends before such a token, and what
  // was expected after the bubble is reported there.
  EXPECT_EQ(g.parse("rl x eq .", "S"), 0);
  ASSERT_GE(g.parser.getNumberOfErrors(), 1);
  EXPECT_EQ(g.parser.getErrorPosition(1), 2);
  EXPECT_EQ(g.expectedAt(1), ".");
  EXPECT_TRUE(g.parser.getErrorExcludedBubbles(1).empty());

  // The bubble error opens entry 1 even though the sentence fails further
  // on as well; that failure is entry 2.
  EXPECT_EQ(g.parse("eq a b c eq d . x", "S"), 0);
  ASSERT_GE(g.parser.getNumberOfErrors(), 2);
  EXPECT_EQ(g.parser.getErrorPosition(1), 4);
  EXPECT_EQ(g.parser.getErrorPosition(2), 8);
  EXPECT_EQ(g.expectedAt(2), ".");
}
