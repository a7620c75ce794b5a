// The grammar side of MixfixParser: terminals, actions and the translation
// of tokens that are no terminals themselves.
#include "mixfix/MixfixParser.hh"
#include "ParseFixture.hh"

namespace
{
int
code(const char* text)
{
  return Token::encode(text);
}

Vector<int>
symbols(std::initializer_list<int> xs)
{
  Vector<int> v;
  for (int x : xs)
    v.append(x);
  return v;
}
}

class MixfixParserTest : public ParseFixture
{
protected:
  void
  SetUp() override
  {
    ParseFixture::SetUp();
    parser = new MixfixParser(*module);
  }

  void
  TearDown() override
  {
    delete parser;
    ParseFixture::TearDown();
  }

  MixfixParser* parser = nullptr;
};

TEST_F(MixfixParserTest, TerminalsAndActionsFollowInsertionOrder)
{
  parser->insertProduction(-2, symbols({code("p"), -3, code("q")}), 5, symbols({127}), MixfixParser::MAKE_TERM, 7, 3);
  parser->insertProduction(-3, symbols({code("q"), code("r")}), 0, Vector<int>(), MixfixParser::PASS_THRU);
  parser->insertBubble(-3, 1, -1, code("("), code(")"), symbols({code("r"), code("z")}), 4);

  // One terminal per distinct code, numbered in order of first use.
  const IntHashSet& terminals = parser->getTerminalSet();
  ASSERT_EQ(terminals.size(), 6);
  const char* expected[] = {"p", "q", "r", "(", ")", "z"};
  for (int t = 0; t < 6; ++t)
    EXPECT_STREQ(Token::name(terminals.member(t)), expected[t]) << t;

  // Production numbers index the actions; a bubble takes the next one.
  ASSERT_EQ(parser->getNrProductions(), 3);
  const MixfixParser::Action& first = parser->getAction(0);
  EXPECT_EQ(first.action, MixfixParser::MAKE_TERM);
  EXPECT_EQ(first.data, 7);
  EXPECT_EQ(first.data2, 3);
  EXPECT_EQ(parser->getAction(1).action, MixfixParser::PASS_THRU);
  EXPECT_EQ(parser->getAction(1).data, -1);
  EXPECT_EQ(parser->getAction(2).action, MixfixParser::MAKE_BUBBLE);
  EXPECT_EQ(parser->getAction(2).data, 4);
  EXPECT_EQ(parser->getEngine().getProductionNonTerminal(2), -3);
}

TEST_F(MixfixParserTest, TokensOutsideTheTerminalSet)
{
  sort("Nat");
  module->closeSortSet();
  parser->insertProduction(-2, symbols({code("f")}), 0, Vector<int>());
  parser->insertSpecialTerminal(Token::NONZERO_NAT, code("[ SMALL_NAT ]"));
  parser->insertSpecialTerminal(Token::STRING_LITERAL, code("[ STRING ]"));
  parser->insertVariableTerminal(code("Nat"), code("Nat variable"));
  parser->insertIterSymbolTerminal(code("f"), code("[ f ]"));
  int smallNat = parser->translateToken(code("[ SMALL_NAT ]"));
  int string = parser->translateToken(code("[ STRING ]"));
  int natVariable = parser->translateToken(code("Nat variable"));
  int iteration = parser->translateToken(code("[ f ]"));

  const struct
  {
    const char* token;
    int terminal;
  } cases[] = {
    {"f", 0},                 // a terminal is never classified
    {"42", smallNat},         // by token class
    {"\"hi\"", string},
    {"X:Nat", natVariable},   // by the sort after the colon
    {"X.Y:Nat", natVariable},
    {"X:Int", -1},            // not a sort with a variable terminal
    {"f^3", iteration},       // by the iterated operator's name
    {"g^3", -1},
    {"plain", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parser->translateToken(code(c.token)), c.terminal) << c.token;

  // Once a bubble exists, every unknown token is one terminal past the
  // last, which only a bubble can take.
  parser->insertBubble(-3, 1, -1, -1, -1, Vector<int>(), 0);
  int catchAll = parser->getTerminalSet().size();
  EXPECT_EQ(parser->translateToken(code("plain")), catchAll);
  EXPECT_EQ(parser->translateToken(code("X:Int")), catchAll);
  EXPECT_EQ(parser->translateToken(code("42")), smallNat);
}

TEST_F(MixfixParserTest, ParseSentenceReportsWhereItFailed)
{
  // S -> a b, over tokens of a longer vector.
  parser->insertProduction(-2, symbols({code("a"), code("b")}), 0, Vector<int>());
  Vector<Token> t = tokens("x a b a a b");
  int errorPosition = -1;
  EXPECT_EQ(parser->parseSentence(t, -2, errorPosition, 1, 2), 1);
  EXPECT_EQ(parser->parseSentence(t, -2, errorPosition, 3, 3), 0);
  EXPECT_EQ(errorPosition, 4);  // absolute index of the second a
  EXPECT_EQ(parser->parseSentence(t, -2, errorPosition, 1, 1), 0);
  EXPECT_EQ(errorPosition, 2);  // the end of the range
  EXPECT_EQ(parser->parseSentence(t, -2, errorPosition, 0, 3), -1);
  EXPECT_EQ(errorPosition, 0);  // x has no terminal
}
