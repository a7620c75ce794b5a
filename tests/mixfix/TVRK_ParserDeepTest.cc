// Deeply nested sentences: completion, counting and enumeration run on
// explicit stacks, so 10^5 levels of nesting parse and can be read back.
#include <string>

#include <gtest/gtest.h>

#include "TestGrammar.hh"

namespace
{
constexpr int DEPTH = 100000;

void
makeGrammar(TestGrammar& g)
{
  g.nonTerminal("E", -1);
  g.production("paren", "E", "( E )", 0, {127});
  g.production("pow", "E", "E ^ E", 20, {19, 20});
  g.production("minus", "E", "E - E", 30, {30, 29});
  g.production("and", "E", "E & E", 40, {40, 40});
  g.production("f", "E", "f ( E )", 0, {127});
  g.production("a", "E", "a");
}

Vector<int>
repeat(TestGrammar& g, const std::string& prefix, const std::string& middle, const std::string& suffix, int n)
{
  Vector<int> words;
  Vector<int> p = g.sentence(prefix);
  Vector<int> m = g.sentence(middle);
  Vector<int> s = g.sentence(suffix);
  for (int i = 0; i < n; ++i)
    for (int w : p)
      words.append(w);
  for (int w : m)
    words.append(w);
  for (int i = 0; i < n; ++i)
    for (int w : s)
      words.append(w);
  return words;
}

// Follows child `index` from the root while the node has that many
// children; returns the number of nodes on the path.
int
pathLength(const TVRK_Parser& parser, int index)
{
  int length = 0;
  for (int node = parser.getRootNode(); node > 0; ++length)
    node = parser.getNumberOfChildren(node) > index ? parser.getChild(node, index) : 0;
  return length;
}
}  // namespace

TEST(TVRK_ParserDeep, NestedBracketsAndLists)
{
  TestGrammar g;
  makeGrammar(g);
  int e = g.nonTerminalCode("E");
  const struct
  {
    const char* name;
    Vector<int> sentence;
    int childIndex;  // the child that nests
    int path;
  } cases[] = {
    {"brackets", repeat(g, "(", "a", ")", DEPTH), 0, DEPTH + 1},
    {"prefix", repeat(g, "f (", "a", ")", DEPTH), 0, DEPTH + 1},
    {"right-nested", repeat(g, "a ^", "a", "", DEPTH), 1, DEPTH + 1},
    {"left-nested", repeat(g, "", "a", "- a", DEPTH), 0, DEPTH + 1},
  };
  for (const auto& c : cases)
    {
      SCOPED_TRACE(c.name);
      ASSERT_EQ(g.parser.chartParse(c.sentence, e), 1);
      int root = g.parser.getRootNode();
      EXPECT_EQ(g.parser.getFirstPosition(root), 0);
      EXPECT_EQ(g.parser.getLastPosition(root), c.sentence.length());
      EXPECT_EQ(pathLength(g.parser, c.childIndex), c.path);
      EXPECT_EQ(g.parser.countParses(root), 1);
      EXPECT_EQ(g.parser.nextAnalysis(), 0);
    }
}

TEST(TVRK_ParserDeep, AmbiguityAtTheBottomOfADeepTree)
{
  // The two parses differ only below 10^5 brackets: counting and switching
  // both walk the whole depth.
  TestGrammar g;
  makeGrammar(g);
  Vector<int> s = repeat(g, "(", "a & a & a", ")", DEPTH);
  ASSERT_EQ(g.parser.chartParse(s, g.nonTerminalCode("E")), 2);
  int root = g.parser.getRootNode();
  int inner = root;
  for (int i = 0; i < DEPTH; ++i)
    inner = g.parser.getChild(inner, 0);
  std::string first = g.tree(inner);
  EXPECT_NE(g.parser.nextAnalysis(), 0);
  std::string second = g.tree(inner);
  EXPECT_NE(first, second);
  EXPECT_EQ(g.parser.nextAnalysis(), 0);
  EXPECT_EQ(g.tree(inner), first);
}

TEST(TVRK_ParserDeep, DeepFailureIsReportedWhereItHappens)
{
  TestGrammar g;
  makeGrammar(g);
  Vector<int> s = repeat(g, "(", "a a", ")", DEPTH);
  EXPECT_EQ(g.parser.chartParse(s, g.nonTerminalCode("E")), 0);
  ASSERT_GE(g.parser.getNumberOfErrors(), 1);
  EXPECT_EQ(g.parser.getErrorPosition(1), DEPTH + 1);
}
