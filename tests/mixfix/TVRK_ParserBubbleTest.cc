// Bubbles: runs of tokens chosen by length bounds, balanced parentheses and
// excluded terminals, ended at the shortest length whose context fits.
#include <gtest/gtest.h>

#include "TestGrammar.hh"

namespace
{
struct TreeCase
{
  const char* sentence;
  const char* tree;  // null: no parse
};

void
expectTrees(TestGrammar& g, const char* root, const TreeCase* begin, const TreeCase* end)
{
  for (const TreeCase* c = begin; c != end; ++c)
    {
      SCOPED_TRACE(c->sentence);
      if (c->tree == nullptr)
        EXPECT_EQ(g.parse(c->sentence, root), 0);
      else
        {
          ASSERT_EQ(g.parse(c->sentence, root), 1);
          EXPECT_EQ(g.rootTree(), c->tree);
        }
    }
}
}  // namespace

TEST(TVRK_ParserBubbles, StatementBubbleEndsAtTheFirstFittingPeriod)
{
  TestGrammar g;
  g.nonTerminal("S", -1);
  g.nonTerminal("B", -2);
  g.production("eq", "S", "eq B .");
  g.bubble("b", "B", 1, -1, "(", ")", "eq");
  const TreeCase cases[] = {
    {"eq a .", "eq({b: a})"},
    {"eq a b c .", "eq({b: a b c})"},
    // A period between the parentheses stays inside.
    {"eq a ( b . c ) d .", "eq({b: a ( b . c ) d})"},
    // A period whose context does not fit does not end the bubble.
    {"eq a . b .", "eq({b: a . b})"},
    {"eq .", nullptr},
    {"eq a", nullptr},
    {"eq ( a .", nullptr},
    {"eq a ) .", nullptr},
    {"eq a eq b .", nullptr},
  };
  expectTrees(g, "S", std::begin(cases), std::end(cases));
}

TEST(TVRK_ParserBubbles, LengthBounds)
{
  TestGrammar g;
  g.nonTerminal("S", -1);
  g.nonTerminal("B", -2);
  g.nonTerminal("Z", -3);
  g.production("op", "S", "op B :");
  g.production("list", "S", "[ Z ]");
  g.bubble("two", "B", 1, 2);
  g.bubble("any", "Z", 0, -1);
  const TreeCase cases[] = {
    {"op a :", "op({two: a})"},
    {"op a b :", "op({two: a b})"},
    {"op a b c :", nullptr},
    {"op :", nullptr},
    {"[ ]", "list({any:})"},
    {"[ a b ]", "list({any: a b})"},
  };
  expectTrees(g, "S", std::begin(cases), std::end(cases));

  ASSERT_EQ(g.parse("[ ]", "S"), 1);
  int bubble = g.parser.getChild(g.parser.getRootNode(), 0);
  EXPECT_EQ(g.parser.getFirstPosition(bubble), 1);
  EXPECT_EQ(g.parser.getLastPosition(bubble), 1);
  EXPECT_EQ(g.parser.getNumberOfChildren(bubble), 0);
  EXPECT_EQ(g.parser.getProductionNumber(bubble), 3);
}

TEST(TVRK_ParserBubbles, BubbleAsRootAndAsFirstSymbol)
{
  // An empty sentence has a parse only when a bubble of lower bound 0 fits
  // the root; a production that begins with a bubble is started by it.
  TestGrammar g;
  g.nonTerminal("Any", -1);
  g.nonTerminal("Some", -2);
  g.nonTerminal("R", -3);
  g.bubble("any", "Any", 0, -1);
  g.bubble("some", "Some", 1, -1);
  g.production("pair", "R", "Some ; Some");
  const TreeCase anyCases[] = {{"", "{any:}"}, {"x y", "{any: x y}"}};
  expectTrees(g, "Any", std::begin(anyCases), std::end(anyCases));
  const TreeCase someCases[] = {{"", nullptr}, {"x", "{some: x}"}};
  expectTrees(g, "Some", std::begin(someCases), std::end(someCases));
  const TreeCase pairCases[] = {
    {"a b ; c", "pair({some: a b}, {some: c})"},
    // Each bubble ends at the first end whose context fits: the second one
    // stops before the second ";", and nothing can follow the pair.
    {"a ; b ; c", nullptr},
    {"; c", nullptr},
  };
  expectTrees(g, "R", std::begin(pairCases), std::end(pairCases));
}

TEST(TVRK_ParserBubbles, BubbleAfterAPhraseEndingInAnotherBase)
{
  // N ends with an M phrase, and a bubble follows N. The M phrase "t" is
  // followed by a token that starts nothing the grammar knows; it must still
  // be kept, since the bubble can begin with any token.
  TestGrammar g;
  g.nonTerminal("S", -1);
  g.nonTerminal("N", -2);
  g.nonTerminal("M", -3);
  g.nonTerminal("B", -4);
  g.nonTerminal("Z", -5);
  g.production("s", "S", "N B");
  g.production("f", "N", "f M");
  g.production("t", "M", "t");
  g.production("u", "Z", "u");
  g.bubble("b", "B", 1, -1);
  const TreeCase cases[] = {
    {"f t u v", "s(f(t), {b: u v})"},
    {"f t v", "s(f(t), {b: v})"},
    {"f t", nullptr},
  };
  expectTrees(g, "S", std::begin(cases), std::end(cases));
}

TEST(TVRK_ParserBubbles, OnlyABubbleTakesTokensOutsideTheGrammar)
{
  // Negative codes and codes at or above the number of terminals, including
  // the one the engine uses to mark the end, are unknown tokens.
  TestGrammar g;
  g.nonTerminal("S", -1);
  g.nonTerminal("B", -2);
  g.nonTerminal("E", -3);
  g.production("eq", "S", "eq B .");
  g.production("x", "E", "x");
  g.bubble("b", "B", 1, -1);
  int nrTerminals = 3;  // eq . x
  int s = g.nonTerminalCode("S");
  int e = g.nonTerminalCode("E");
  for (int unknown : {-5, nrTerminals, nrTerminals + 10, 1 << 30})
    {
      SCOPED_TRACE(unknown);
      Vector<int> inBubble = g.sentence("eq x");
      inBubble.append(unknown);
      inBubble.append(g.terminal("."));
      ASSERT_EQ(g.parser.chartParse(inBubble, s), 1);
      int bubble = g.parser.getChild(g.parser.getRootNode(), 0);
      EXPECT_EQ(g.parser.getLastPosition(bubble), 3);

      Vector<int> outside = g.sentence("x");
      outside.append(unknown);
      EXPECT_EQ(g.parser.chartParse(outside, e), 0);
      EXPECT_EQ(g.parser.getErrorPosition(1), 1);
    }
}
