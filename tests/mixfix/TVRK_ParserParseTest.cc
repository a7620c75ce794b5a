// Chart parsing through the engine's own API: precedence and gathering
// decide, ambiguity is counted and enumerated, the forest is read back.
#include <climits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "TestGrammar.hh"

namespace
{
// Terms with the usual binding strengths: "-" binds tightest, then "^"
// (right-associative), "*" and "+" (left-associative); "=" does not
// associate and "&" associates either way.
void
makeArithmetic(TestGrammar& g)
{
  g.nonTerminal("E", -1);
  g.production("plus", "E", "E + E", 33, {33, 32});
  g.production("times", "E", "E * E", 31, {31, 30});
  g.production("pow", "E", "E ^ E", 20, {19, 20});
  g.production("neg", "E", "- E", 15, {15});
  g.production("eq", "E", "E = E", 50, {49, 49});
  g.production("and", "E", "E & E", 40, {40, 40});
  g.production("paren", "E", "( E )", 0, {127});
  for (const char* c : {"a", "b", "c", "d"})
    g.production(c, "E", c);
}

struct TreeCase
{
  const char* sentence;
  const char* tree;
};

class ArithmeticTest : public ::testing::Test
{
protected:
  void SetUp() override { makeArithmetic(g); }
  TestGrammar g;
};
}  // namespace

TEST_F(ArithmeticTest, PrecedenceAndGatherChooseTheTree)
{
  const TreeCase cases[] = {
    {"a", "a"},
    {"a + b * c", "plus(a, times(b, c))"},
    {"a * b + c", "plus(times(a, b), c)"},
    {"a + b + c", "plus(plus(a, b), c)"},
    {"a * b * c * d", "times(times(times(a, b), c), d)"},
    {"a ^ b ^ c", "pow(a, pow(b, c))"},
    {"a ^ b * c", "times(pow(a, b), c)"},
    {"- a * b", "times(neg(a), b)"},
    {"- - a", "neg(neg(a))"},
    {"( a + b ) * c", "times(paren(plus(a, b)), c)"},
    {"a = b + c", "eq(a, plus(b, c))"},
    {"( a = b ) = c", "eq(paren(eq(a, b)), c)"},
  };
  for (const TreeCase& c : cases)
    {
      SCOPED_TRACE(c.sentence);
      ASSERT_EQ(g.parse(c.sentence, "E"), 1);
      EXPECT_EQ(g.rootTree(), c.tree);
      int root = g.parser.getRootNode();
      EXPECT_EQ(g.parser.getFirstPosition(root), 0);
      EXPECT_EQ(g.parser.getLastPosition(root), static_cast<int>(TestGrammar::split(c.sentence).size()));
      EXPECT_EQ(g.parser.nextAnalysis(), 0);
      EXPECT_EQ(g.rootTree(), c.tree);
    }
}

TEST_F(ArithmeticTest, SentencesWithoutParse)
{
  for (const char* s : {"a = b = c", "a b", "+ a", "( a", "a )", "", "a + zz"})
    {
      SCOPED_TRACE(s);
      EXPECT_EQ(g.parse(s, "E"), 0);
      EXPECT_EQ(g.parser.getRootNode(), 0);
    }
}

TEST_F(ArithmeticTest, AmbiguityIsCountedAndEnumerated)
{
  // "&" admits its own precedence on both sides: n operands give the
  // Catalan number of trees.
  EXPECT_EQ(g.parse("a & b & c", "E"), 2);
  EXPECT_EQ(g.parse("a & b & c & d", "E"), 5);
  EXPECT_EQ(g.parse("( a & b & c ) * ( a & b & c & d )", "E"), 10);

  // The first parse takes, at every node, the analysis found last; the
  // next is the other one; then the parses are exhausted and the first
  // comes back.
  ASSERT_EQ(g.parse("a & b & c", "E"), 2);
  EXPECT_EQ(g.rootTree(), "and(a, and(b, c))");
  EXPECT_NE(g.parser.nextAnalysis(), 0);
  EXPECT_EQ(g.rootTree(), "and(and(a, b), c)");
  EXPECT_EQ(g.parser.nextAnalysis(), 0);
  EXPECT_EQ(g.rootTree(), "and(a, and(b, c))");

  // Enumeration reaches each of the five trees once.
  ASSERT_EQ(g.parse("a & b & c & d", "E"), 5);
  std::set<std::string> seen;
  int n = 0;
  do
    {
      seen.insert(g.rootTree());
      ++n;
    }
  while (g.parser.nextAnalysis() != 0 && n < 10);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(ArithmeticTest, CountSaturatesAtTheLargestInt)
{
  // 21 operands: Catalan(20) = 6564120420 trees.
  std::string s = "a";
  for (int i = 0; i < 20; ++i)
    s += " & a";
  EXPECT_EQ(g.parse(s, "E"), INT_MAX);
  EXPECT_EQ(g.parser.countParses(g.parser.getRootNode()), INT_MAX);
}

TEST_F(ArithmeticTest, MassiveAmbiguityKeepsTheFirstTwoParses)
{
  // Past the budget of analyses kept in full, a node keeps only the two
  // found last: the count is then too large to make, and the first two
  // parses are those of a parse that keeps everything.
  for (int n : {6, 12, 30})
    {
      std::string s = "a";
      for (int i = 1; i < n; ++i)
        s += (i % 3 == 0 ? " & b" : " & a");
      g.parser.setAnalysisBudget(1 << 30);
      ASSERT_GE(g.parse(s, "E"), 2) << n;
      std::string first = g.rootTree();
      ASSERT_NE(g.parser.nextAnalysis(), 0);
      std::string second = g.rootTree();

      g.parser.setAnalysisBudget(20);
      EXPECT_EQ(g.parse(s, "E"), INT_MAX) << n;
      EXPECT_EQ(g.rootTree(), first) << n;
      ASSERT_NE(g.parser.nextAnalysis(), 0);
      EXPECT_EQ(g.rootTree(), second) << n;
    }
}

TEST(TVRK_Parser, CountSumsProductsOverAnalyses)
{
  // The root has two analyses: S -> A B where A has one parse and B three,
  // and S -> p q r s without children: 1 * 3 + 1.
  TestGrammar g;
  for (const char* nt : {"S", "A", "B", "D", "F"})
    g.nonTerminal(nt, -1 - static_cast<int>(std::string("SABDF").find(nt[0])));
  g.production("ab", "S", "A B");
  g.production("flat", "S", "p q r s");
  g.production("p", "A", "p");
  g.production("b1", "B", "q r s");
  g.production("b2", "B", "D s");
  g.production("b3", "B", "q F");
  g.production("d", "D", "q r");
  g.production("f", "F", "r s");
  EXPECT_EQ(g.parse("p q r s", "S"), 4);
  EXPECT_EQ(g.parse("q r s", "B"), 3);
  EXPECT_EQ(g.parse("p q r", "S"), 0);
}

TEST(TVRK_Parser, DanglingElseHasTwoParses)
{
  TestGrammar g;
  g.nonTerminal("S", -1);
  g.nonTerminal("B", -2);
  g.production("if", "S", "if B then S");
  g.production("ifElse", "S", "if B then S else S");
  g.production("x", "S", "x");
  g.production("b", "B", "b");
  ASSERT_EQ(g.parse("if b then x else x", "S"), 1);
  EXPECT_EQ(g.rootTree(), "ifElse(b, x, x)");

  ASSERT_EQ(g.parse("if b then if b then x else x", "S"), 2);
  std::string first = g.rootTree();
  ASSERT_NE(g.parser.nextAnalysis(), 0);
  std::string second = g.rootTree();
  EXPECT_NE(first, second);
  std::set<std::string> both{first, second};
  EXPECT_EQ(both, (std::set<std::string>{"if(b, ifElse(b, x, x))", "ifElse(b, if(b, x), x)"}));
  EXPECT_EQ(g.parser.nextAnalysis(), 0);
  EXPECT_EQ(g.rootTree(), first);
}

TEST(TVRK_Parser, MixfixOperatorsWithSeveralHoles)
{
  // if_then_else_fi with a loose argument bound inside and a tight one
  // outside, and a prefix form f(_,_).
  TestGrammar g;
  g.nonTerminal("T", -3);
  g.production("ite", "T", "if T then T else T fi", 0, {127, 127, 127});
  g.production("f", "T", "f ( T , T )", 0, {95, 95});
  g.production("cat", "T", "T T", 41, {40, 41});
  g.production("x", "T", "x");
  g.production("y", "T", "y");
  const TreeCase cases[] = {
    {"if x then y else x fi", "ite(x, y, x)"},
    {"if x y then f ( x , y ) else x x x fi", "ite(cat(x, y), f(x, y), cat(x, cat(x, x)))"},
    {"f ( if x then x else y fi , x y )", "f(ite(x, x, y), cat(x, y))"},
  };
  for (const TreeCase& c : cases)
    {
      SCOPED_TRACE(c.sentence);
      ASSERT_EQ(g.parse(c.sentence, "T"), 1);
      EXPECT_EQ(g.rootTree(), c.tree);
    }
  EXPECT_EQ(g.parse("if x then y fi", "T"), 0);
}

TEST(TVRK_Parser, ForestAccessorsRejectBadArguments)
{
  TestGrammar g;
  makeArithmetic(g);
  ASSERT_EQ(g.parse("a + b", "E"), 1);
  int root = g.parser.getRootNode();
  EXPECT_EQ(g.parser.getProductionNumber(root), 0);
  EXPECT_EQ(g.parser.getNumberOfChildren(root), 2);
  for (int bad : {0, -1})
    {
      EXPECT_EQ(g.parser.getProductionNumber(bad), -1);
      EXPECT_EQ(g.parser.getFirstPosition(bad), -1);
      EXPECT_EQ(g.parser.getLastPosition(bad), -1);
      EXPECT_EQ(g.parser.getNumberOfChildren(bad), -1);
      EXPECT_EQ(g.parser.getChild(bad, 0), -1);
    }
  EXPECT_EQ(g.parser.getChild(root, 2), -1);
  EXPECT_EQ(g.parser.getChild(root, -1), -1);
  int left = g.parser.getChild(root, 0);
  int right = g.parser.getChild(root, 1);
  EXPECT_EQ(g.parser.getFirstPosition(left), 0);
  EXPECT_EQ(g.parser.getLastPosition(left), 1);
  EXPECT_EQ(g.parser.getFirstPosition(right), 2);
  EXPECT_EQ(g.parser.getLastPosition(right), 3);
}

TEST(TVRK_Parser, TheRootIsTheTopOfItsBase)
{
  // Phrases of the root's base at any precedence are accepted; a root the
  // grammar never mentions has no parse.
  TestGrammar g;
  makeArithmetic(g);
  g.nonTerminal("Unused", -9);
  EXPECT_EQ(g.parse("a = b", "E"), 1);
  EXPECT_EQ(g.parse("a", "Unused"), 0);
  EXPECT_EQ(g.parser.getRootNode(), 0);
  EXPECT_EQ(g.parser.getNumberOfErrors(), 0);
}

TEST(TVRK_Parser, StorageIsReusedAndReleased)
{
  // Sentences around the first growth of the per-position arrays, a long
  // one, and parses after the sentence storage has been released.
  TestGrammar g;
  makeArithmetic(g);
  for (int operands : {1, 49, 50, 51, 500, 3})
    {
      std::string s = "a";
      for (int i = 1; i < operands; ++i)
        s += " + a";
      SCOPED_TRACE(operands);
      EXPECT_EQ(g.parse(s, "E"), 1);
      EXPECT_EQ(g.parser.getLastPosition(g.parser.getRootNode()), 2 * operands - 1);
      g.parser.releaseSentenceStorage();
      EXPECT_EQ(g.parse(s, "E"), 1);
      EXPECT_EQ(g.parse("a & a & a", "E"), 2);
    }
}

TEST(TVRK_Parser, DumpsWriteTheirSectionsAndLeaveTheFirstParse)
{
  TestGrammar g;
  makeArithmetic(g);
  testing::internal::CaptureStdout();
  g.parser.printGrammar();  // before the tables exist
  ASSERT_EQ(g.parse("a & b & c", "E"), 2);
  std::string first = g.rootTree();
  g.parser.printGrammar();
  g.parser.printCurrentParse();
  g.parser.printSentence();
  EXPECT_EQ(g.parse("a +", "E"), 0);
  g.parser.printErrorDetection();
  std::string dump = testing::internal::GetCapturedStdout();
  for (const char* text : {"Base/Absl Translation Model", "Non-Terminals ", " *** TVRK: printCurrentParse *** ",
                           "# nextAnalysis = 1", "# nextAnalysis = 0", "##      printSentence ",
                           " *** TVRK: printErrorDetection *** ", "#  ErrorNumber: 1\n#      Position: 2\n"})
    EXPECT_NE(dump.find(text), std::string::npos) << text;
  EXPECT_EQ(g.parser.symbolText(-1), "-1<-1/33>");
  ASSERT_EQ(g.parse("a & b & c", "E"), 2);
  testing::internal::CaptureStdout();
  g.parser.printCurrentParse();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g.rootTree(), first);
}
