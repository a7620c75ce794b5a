// What a module grammar holds beyond operators in plain mixfix syntax: its
// size, literals of the built-in classes, iterated operators, bubbles and
// variables of parameterised sorts.
#include "ParseFixture.hh"

class MixfixGrammarTest : public ParseFixture
{
protected:
  void
  SetUp() override
  {
    ParseFixture::SetUp();
    registerLiteralMakers();
  }

  // The number of parses, with no message; the terms are destroyed.
  int
  count(const std::string& text, const char* sortName = nullptr)
  {
    Term* first;
    Term* second;
    int errorPosition;
    int n = module->parseTermQuietly(tokens(text), sortName == nullptr ? nullptr : kind(sortName), first, second,
                                     errorPosition);
    for (Term* t : {first, second})
      {
        if (t != nullptr)
          t->deepSelfDestruct();
      }
    forgetLiterals();
    return n;
  }
};

TEST_F(MixfixGrammarTest, AModuleWithoutKindsHasOnlyTheFixedPart)
{
  module->closeSortSet();
  module->closeSignature();
  int nrNonTerminals;
  int nrTerminals;
  int nrProductions;
  module->getParserStats(nrNonTerminals, nrTerminals, nrProductions);
  // -1 to -31 and no kinds; statements, conditions, attributes and the
  // eight token classes.
  EXPECT_EQ(nrNonTerminals, 31);
  EXPECT_EQ(nrProductions, 15 + 9 + 15 + 8);
  EXPECT_EQ(parse("a"), "null");
  EXPECT_EQ(warnings(), "Warning: line 1: bad token a.\nWarning: line 1: no parse for term.\n");
}

TEST_F(MixfixGrammarTest, LiteralsOfTheBuiltInClasses)
{
  subsort("Nat", "Int");
  sort("Rat");
  sort("Float");
  sort("String");
  sort("Qid");
  sort("Other");
  module->closeSortSet();
  op("0", {"Nat"});
  op("7", {"Nat"});
  op("s_", {"Nat", "Nat"}, Decl{.flags = SymbolType::ITER, .kind = SymbolType::SUCC_SYMBOL});
  op("-_", {"Int", "Int"}, Decl{.kind = SymbolType::MINUS_SYMBOL});
  op("_/_", {"Rat", "Rat", "Rat"}, Decl{.kind = SymbolType::DIVISION_SYMBOL});
  op("<Floats>", {"Float"}, Decl{.kind = SymbolType::FLOAT});
  op("<Strings>", {"String"}, Decl{.kind = SymbolType::STRING});
  op("<Qids>", {"Qid"}, Decl{.kind = SymbolType::QUOTED_IDENTIFIER});
  op("\"x\"", {"Other"});  // a constant named like a string is a terminal of its own
  op("f", {"String", "Other", "Other"});
  module->closeSignature();
  warnings();

  const struct
  {
    const char* text;
    const char* expected;
  } cases[] = {
    {"42", "s_[42]"},
    {"s_ ( 0 )", "s_(0)"},
    {"s_^3 ( 0 )", "s_[^3](0)"},
    {"s 0", "s_(0)"},
    {"-5", "-_[-5]"},
    {"- 3", "-_(s_[3])"},
    {"3/4", "_/_[3/4]"},
    {"1.5", "<Floats>[1.500000]"},
    {"\"hi\"", "<Strings>[hi]"},
    {"'abc", "<Qids>[abc]"},
    {"f ( \"hi\" , \"x\" )", "f(<Strings>[hi], \"x\")"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse(c.text), c.expected) << c.text;
  EXPECT_EQ(warnings(), "");

  // A number that also names a constant parses both ways in a kind with a
  // successor operator; a class constant is reached only through its class.
  EXPECT_EQ(count("7"), 2);
  EXPECT_EQ(count("0"), 1);
  EXPECT_EQ(count("<Floats>"), -1);
  EXPECT_EQ(count("<Qids>"), -1);
  // A string that names a constant is a string where strings are asked for.
  EXPECT_EQ(count("\"x\"", "String"), 1);
  EXPECT_EQ(count("\"x\"", "Other"), 1);
  EXPECT_EQ(count("\"x\""), 2);
  EXPECT_EQ(count("s_^3"), 0);
  EXPECT_EQ(count("f^3 ( 0 )"), -1);  // f is not iterated
}

TEST_F(MixfixGrammarTest, IteratedOperatorsOfOneNameShareTheirIterationToken)
{
  sort("A");
  sort("B");
  module->closeSortSet();
  op("a", {"A"});
  op("b", {"B"});
  op("f", {"A", "A"}, Decl{.flags = SymbolType::ITER});
  op("f", {"B", "B"}, Decl{.flags = SymbolType::ITER});
  module->closeSignature();
  warnings();
  EXPECT_EQ(parse("f^2 ( a )"), "f[^2](a)");
  EXPECT_EQ(parse("f^3 ( f ( b ) )"), "f[^3](f(b))");
  EXPECT_EQ(parse("f ( f^12 ( a ) )"), "f(f[^12](a))");
  int nrNonTerminals;
  int nrTerminals;
  int nrProductions;
  module->getParserStats(nrNonTerminals, nrTerminals, nrProductions);
  EXPECT_EQ(nrNonTerminals, 32 + 2 * 5);  // one extra nonterminal for both
  EXPECT_EQ(warnings(), "");
}

TEST_F(MixfixGrammarTest, BubblesAreParsedOnlyWhereTheirKindIsAsked)
{
  subsort("Qid", "QidList");
  sort("Bubble");
  sort("Nat");
  module->closeSortSet();
  Symbol* qid = op("<Qids>", {"Qid"}, Decl{.kind = SymbolType::QUOTED_IDENTIFIER});
  Symbol* nil = op("nil", {"QidList"});
  Symbol* list = op("__", {"QidList", "QidList", "QidList"}, Decl{.flags = SymbolType::ASSOC});
  Symbol* bubble = op("bubble", {"QidList", "Bubble"}, Decl{.kind = SymbolType::BUBBLE});
  op("g", {"Bubble", "Nat"});
  op("h", {"Bubble", "Nat", "Nat"});
  op("n", {"Nat"});
  module->closeSignature();
  int spec = module->addBubbleSpec(bubble, 1, -1, Token::encode("("), Token::encode(")"), Vector<int>());
  module->fixUpBubbleSpec(spec, qid, nil, list);
  warnings();

  const struct
  {
    const char* text;
    const char* sortName;
    const char* expected;
  } cases[] = {
    {"x y", "Bubble", "bubble(__(<Qids>[x], <Qids>[y]))"},
    {"x", "Bubble", "bubble(<Qids>[x])"},
    {"( x )", "Bubble", "bubble(__(<Qids>[`(], <Qids>[x], <Qids>[`)]))"},  // no parentheses of the kind
    {"g ( x y )", nullptr, "g(bubble(__(<Qids>[x], <Qids>[y])))"},
    {"g ( ( n ) )", nullptr, "g(bubble(__(<Qids>[`(], <Qids>[n], <Qids>[`)])))"},
    {"h ( n ( , n )", nullptr, "null"},  // the bubble must balance its parentheses
    {"x y", nullptr, "null"},            // a bubble is no term of any kind
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse(c.text, c.sortName), c.expected) << c.text;
}

TEST_F(MixfixGrammarTest, VariablesOfParameterizedSorts)
{
  sort("List");
  sort("List`{Nat`}");
  sort("List`{Nat`,Nat`}");
  sort("Nat");
  module->closeSortSet();
  op("nil", {"List`{Nat`}"});
  op("_;_", {"List`{Nat`}", "List`{Nat`}", "List`{Nat`}"});
  op("c", {"List"});
  module->closeSignature();
  warnings();

  const struct
  {
    const char* text;
    const char* expected;
  } cases[] = {
    {"X:List { Nat } ; nil", "_;_(X:List`{Nat`}, nil)"},
    {"X:List`{Nat`} ; nil", "_;_(X:List`{Nat`}, nil)"},
    {"X:List", "X:List"},  // the plain sort named like the base
    {"X:List { Nat , Nat }", "X:List`{Nat`,Nat`}"},
    {"( nil ) . List { Nat }", "nil"},
    {"( nil ) .List { Nat }", "nil"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse(c.text), c.expected) << c.text;
  EXPECT_EQ(warnings(), "");
}
