// The grammar store: absolute nonterminals per (base, precedence), the
// caller's production numbering, list orders that decide the first parse,
// and storage that grows past its initial capacities.
#include <gtest/gtest.h>

#include <string>

#include "TestGrammar.hh"

TEST(TVRK_ParserGrammar, AbsoluteNonTerminalsPerBaseAndPrecedence)
{
  // E used at precedences 10, 0, 5 gets codes -1, -2, -3; precedence 127
  // as a left-hand side and as a gather bound is one code, -4.
  TestGrammar g;
  g.nonTerminal("E", -7);
  g.production("x", "E", "x", 10);
  g.production("y", "E", "y", 0);
  g.production("z", "E", "z", 5);
  g.production("w", "E", "w E", 127, {127});
  g.production("v", "E", "v E", 127, {5});
  const int precedences[] = {10, 0, 5, 127};
  for (int code = -1; code >= -4; --code)
    {
      EXPECT_EQ(g.parser.getBaseNonTerminal(code), -7);
      EXPECT_EQ(g.parser.getPrecedence(code), precedences[-code - 1]);
    }
  testing::internal::CaptureStdout();
  g.parser.printGrammar();
  std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_NE(dump.find(" Max/Number absl-nonterminal ....: -4\n"), std::string::npos);
  EXPECT_NE(dump.find(" BaseNT: -7     (smP:0 lgP:127 ftA:-2 ltA:-4)"), std::string::npos);

  // "v" admits only phrases up to precedence 5.
  const struct
  {
    const char* sentence;
    int parses;
  } cases[] = {{"v y", 1}, {"v z", 1}, {"v x", 0}, {"w x", 1}, {"w v z", 1}, {"v w x", 0}};
  for (const auto& c : cases)
    {
      SCOPED_TRACE(c.sentence);
      EXPECT_EQ(g.parse(c.sentence, "E"), c.parses);
    }
}

TEST(TVRK_ParserGrammar, ProductionNumbersAndTheirNonTerminals)
{
  TestGrammar g;
  g.nonTerminal("A", -1);
  g.nonTerminal("B", -2);
  g.production("a", "A", "a B");
  g.bubble("b", "B", 1, -1);
  g.production("c", "B", "c", 4);
  const struct
  {
    int production;
    int nonTerminal;
  } cases[] = {{0, -1}, {1, -2}, {2, -2}, {3, 0}, {100, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(g.parser.getProductionNonTerminal(c.production), c.nonTerminal) << c.production;
  ASSERT_EQ(g.parse("a x y", "A"), 1);
  int root = g.parser.getRootNode();
  EXPECT_EQ(g.parser.getProductionNumber(root), 0);
  EXPECT_EQ(g.parser.getProductionNumber(g.parser.getChild(root, 0)), 1);
  // Lookups keep working once the grammar is frozen.
  EXPECT_EQ(g.parser.getProductionNonTerminal(2), -2);
}

TEST(TVRK_ParserGrammar, LaterProductionOfTheSameShapeIsTheFirstParse)
{
  // Two productions with one left-hand side and one first symbol: the later
  // comes first in their derivation list and last in the coverage lists
  // built from it. Started by a terminal, the later one is started last and
  // is the current analysis; started by a left corner, the later one waits
  // at the head of the list and is advanced first, so the earlier one is
  // completed last.
  TestGrammar g;
  g.nonTerminal("E", -1);
  g.production("early", "E", "a");
  g.production("late", "E", "a");
  g.production("pairEarly", "E", "E + E", 10, {9, 9});
  g.production("pairLate", "E", "E + E", 10, {9, 9});
  ASSERT_EQ(g.parse("a", "E"), 2);
  EXPECT_EQ(g.rootTree(), "late");
  ASSERT_NE(g.parser.nextAnalysis(), 0);
  EXPECT_EQ(g.rootTree(), "early");
  ASSERT_EQ(g.parse("a + a", "E"), 8);
  EXPECT_EQ(g.rootTree(), "pairEarly(late, late)");
}

TEST(TVRK_ParserGrammar, StorageGrowsPastItsInitialCapacities)
{
  // 12 bubbles, one excluding 60 terminals, and 2500 productions over 3000
  // terminals: the grammar tables start smaller than that.
  TestGrammar g;
  g.nonTerminal("S", -1);
  std::string excluded;
  for (int i = 0; i < 60; ++i)
    excluded += " x" + std::to_string(i);
  for (int b = 0; b < 12; ++b)
    {
      std::string nt = "B" + std::to_string(b);
      g.nonTerminal(nt, -2 - b);
      g.bubble(nt, nt, 1, -1, "", "", b == 9 ? excluded : "");
      g.production("k" + std::to_string(b), "S", "k" + std::to_string(b) + " " + nt + " .");
    }
  for (int i = 0; i < 2500; ++i)
    g.production("t" + std::to_string(i), "S", "t" + std::to_string(i) + " u" + std::to_string(i) + " v");
  EXPECT_EQ(g.parse("k9 a b .", "S"), 1);
  EXPECT_EQ(g.rootTree(), "k9({B9: a b})");
  EXPECT_EQ(g.parse("k11 a .", "S"), 1);
  EXPECT_EQ(g.parse("k9 a x59 .", "S"), 0);
  EXPECT_EQ(g.parse("k10 a x59 .", "S"), 1);
  EXPECT_EQ(g.parse("t2499 u2499 v", "S"), 1);
  EXPECT_EQ(g.rootTree(), "t2499");
  EXPECT_EQ(g.parse("t2499 u2498 v", "S"), 0);
  EXPECT_EQ(g.parser.getErrorPosition(1), 1);
  EXPECT_EQ(g.expectedAt(1), "u2499");
}
