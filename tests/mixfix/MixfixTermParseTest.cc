// Parsing terms in a module's own mixfix syntax: precedence and gathering,
// prefix forms, on-the-fly variables, qualifications, literals, and the
// messages for bad tokens, failed parses and ambiguity.
#include "core/sorts/ConnectedComponent.hh"
#include "mixfix/MixfixParser.hh"
#include "ParseFixture.hh"

namespace
{
constexpr int E = MixfixModule::GATHER_E;
constexpr int e = MixfixModule::GATHER_e;
}

class MixfixTermParseTest : public ParseFixture
{
protected:
  void
  SetUp() override
  {
    ParseFixture::SetUp();
    subsort("Nat", "Int");
    sort("List");
    sort("Bool");
    module->closeSortSet();
    op("true", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_TRUE});
    op("false", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_FALSE});
    for (const char* c : {"a", "b", "c"})
      op(c, {"Nat"});
    op("k", {"Nat"});
    op("k", {"List"});
    op("l", {"List"});
    op("s_", {"Nat", "Nat"});
    op("-_", {"Int", "Int"});
    op("_+_", {"Nat", "Nat", "Nat"}, Decl{.prec = 33, .gather = {E, e}});
    op("_+_", {"Int", "Int", "Int"}, Decl{.prec = 33, .gather = {E, e}});
    op("_*_", {"Nat", "Nat", "Nat"}, Decl{.prec = 31, .gather = {E, e}});
    op("_^_", {"Nat", "Nat", "Nat"}, Decl{.prec = 29, .gather = {e, E}});
    op("_#_", {"Nat", "Nat", "Nat"}, Decl{.prec = 33, .gather = {E, E}});
    op("f", {"Nat", "Nat", "Nat"});
    op("_;_", {"List", "List", "List"}, Decl{.flags = SymbolType::ASSOC});
    op("_<_", {"Nat", "Nat", "Bool"});
    op("if_then_else_fi", {"Bool", "Nat", "Nat", "Nat"});
    module->addVariableAlias(token("N"), sort("Nat"));
    module->closeSignature();
    warnings();
  }
};

TEST_F(MixfixTermParseTest, PrecedenceGatherAndPrefixForms)
{
  const struct
  {
    const char* text;
    const char* expected;
  } cases[] = {
    {"a + b * c", "_+_(a, _*_(b, c))"},
    {"a * b + c", "_+_(_*_(a, b), c)"},
    {"a + b + c", "_+_(_+_(a, b), c)"},  // gather (E e) leans left
    {"a ^ b ^ c", "_^_(a, _^_(b, c))"},  // gather (e E) leans right
    {"a ^ b * c + a", "_+_(_*_(_^_(a, b), c), a)"},
    {"( a + b ) * c", "_*_(_+_(a, b), c)"},
    {"( ( a ) )", "a"},
    {"s s a + b", "_+_(s_(s_(a)), b)"},  // a unary prefix binds tighter than +
    {"- - a + b", "_+_(-_(-_(a)), b)"},
    {"f ( a + b , c )", "f(_+_(a, b), c)"},
    {"_+_ ( a , b * c )", "_+_(a, _*_(b, c))"},  // prefix form of a mixfix operator
    {"s_ ( a )", "s_(a)"},
    {"l ; l ; l", "_;_(l, _;_(l, l))"},  // an associative operator leans right
    {"_;_ ( l , k , l ; l )", "_;_(l, k, _;_(l, l))"},  // any number of prefix arguments, in order
    {"if a < b then a else b + c fi", "if_then_else_fi(_<_(a, b), a, _+_(b, c))"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse(c.text), c.expected) << c.text;
  EXPECT_EQ(warnings(), "");

  // A binary operator that is not associative takes exactly two prefix
  // arguments.
  EXPECT_EQ(parse("f ( a , b , c )"), "null");
  EXPECT_EQ(parse("_;_ ( l )"), "null");
}

TEST_F(MixfixTermParseTest, VariablesAndQualifications)
{
  const struct
  {
    const char* text;
    const char* sortName;
    const char* expected;
  } cases[] = {
    {"X:Nat + Y:Int", nullptr, "_+_(X:Nat, Y:Int)"},
    {"f ( X:Nat , N )", nullptr, "f(X:Nat, N:Nat)"},  // a declared alias keeps its own name
    {"s X:Int", nullptr, "s_(X:Int)"},  // parsed by kind; sorts are checked later
    {"A.B:List ; l", nullptr, "_;_(A.B:List, l)"},
    {"( k ) . Nat + a", nullptr, "_+_(k, a)"},
    {"( k ) .List ; l", nullptr, "_;_(k, l)"},
    {"( k ) . [ Int , Nat ]", "Nat", "k"},
    {"k", "List", "k"},  // the kind asked for decides
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse(c.text, c.sortName), c.expected) << c.text;
  EXPECT_EQ(warnings(), "");

  // A qualification only chooses the kind.
  const struct
  {
    const char* text;
    const char* kindOf;
  } qualified[] = {{"( k ) . Nat", "Nat"}, {"( k ) .List", "List"}, {"( k ) . [ List ]", "List"}};
  for (const auto& q : qualified)
    {
      Term* t = module->parseTerm(tokens(q.text));
      ASSERT_NE(t, nullptr) << q.text;
      EXPECT_EQ(t->symbol()->getOpDeclarations()[0].getRange()->getKind(), kind(q.kindOf)) << q.text;
      t->deepSelfDestruct();
    }

  // A name ending in a colon and a kind in brackets is a variable of the
  // kind's error sort.
  Term* t = module->parseTerm(tokens("X: [ Nat , Int ] + a"));
  ASSERT_NE(t, nullptr);
  RawArgumentIterator* i = t->arguments();
  const VariableTerm* v = dynamic_cast<const VariableTerm*>(i->argument());
  delete i;
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(Token::name(v->id()), "X");
  EXPECT_EQ(v->getSort(), kind("Nat")->getSort(0));
  t->deepSelfDestruct();

  // A variable of a sort the module lacks is no token of the grammar.
  EXPECT_EQ(parse("X:Foo"), "null");
  EXPECT_EQ(warnings(), "Warning: line 1: bad token X:Foo.\nWarning: line 1: no parse for term.\n");
}

TEST_F(MixfixTermParseTest, TermsCarryTheLineOfTheirFirstToken)
{
  Term* t = module->parseTerm(tokens("( a +\n b ) *\n c"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(show(t), "_*_(_+_(a, b), c)");
  EXPECT_EQ(t->getLineNumber(), 1);
  RawArgumentIterator* i = t->arguments();
  Term* sum = i->argument();
  i->next();
  Term* c = i->argument();
  delete i;
  EXPECT_EQ(sum->getLineNumber(), 1);  // its first token, not the parenthesis
  EXPECT_EQ(c->getLineNumber(), 3);
  t->deepSelfDestruct();
}

TEST_F(MixfixTermParseTest, ParsingPartOfTheTokens)
{
  Vector<Token> t = tokens("red a + b * c .");
  Term* term = module->parseTerm(t, nullptr, 1, 5);
  EXPECT_EQ(show(term), "_+_(a, _*_(b, c))");
  term->deepSelfDestruct();
  term = module->parseTerm(t, kind("Nat"), 3, 3);
  EXPECT_EQ(show(term), "b");
  term->deepSelfDestruct();
}

TEST_F(MixfixTermParseTest, MessagesForTermsThatDoNotParse)
{
  const struct
  {
    const char* text;
    const char* sortName;
    const char* expected;
  } cases[] = {
    {"a + $ b", nullptr, "Warning: line 1: bad token $.\n"},
    {"a + + b", nullptr, "Warning: line 1: didn't expect token +:\na + + <---*HERE*\n"},
    {"a +\n b +\n + c", nullptr, "Warning: line 3: didn't expect token +:\na + b + + <---*HERE*\n"},
    {"a b", nullptr, "Warning: line 1: didn't expect token b:\na b <---*HERE*\n"},
    {"a +\n b *", nullptr, "Warning: line 2 : unexpected end of tokens.\n"},
    {"a ; l", nullptr, "Warning: line 1: didn't expect token ;:\na ; <---*HERE*\n"},
    {"l", "Nat", "Warning: line 1: didn't expect token l:\nl <---*HERE*\n"},
    {"( a ) . List", nullptr, "Warning: line 1: didn't expect token List:\n( a ) . List <---*HERE*\n"},
  };
  for (const auto& c : cases)
    {
      EXPECT_EQ(parse(c.text, c.sortName), "null") << c.text;
      EXPECT_EQ(warnings(), std::string(c.expected) + "Warning: line 1: no parse for term.\n") << c.text;
    }
}

TEST_F(MixfixTermParseTest, SortTestsAreMadeOnDemandAndAMissingClassIsReported)
{
  EXPECT_EQ(parse("a :: Nat"), "_::`Nat(a)");
  EXPECT_EQ(parse("s a :: Int"), "_::`Int(s_(a))");
  EXPECT_EQ(warnings(), "");

  // Without a class for sort tests the term parses but cannot be built,
  // and that is said, never passed over in silence.
  SymbolFactory::clear();
  registerStandIns("SortTestSymbol");
  EXPECT_EQ(parse("a < b :: Bool"), "null");
  EXPECT_EQ(warnings(),
            "Warning: line 1: the sort test at a needs a symbol class that is not available; it cannot be "
            "built.\n");
  // A test made before stays usable.
  EXPECT_EQ(parse("a :: Nat"), "_::`Nat(a)");
}

TEST_F(MixfixTermParseTest, AmbiguousTermsTakeTheFirstParse)
{
  // k is a constant of two kinds, so alone it is a term of either. Before
  // the theory is closed there are no sorts to write.
  Term* t = module->parseTerm(tokens("k"));
  ASSERT_NE(t, nullptr);
  std::string text = warnings();
  // The printer annotates each parse with its sort.
  EXPECT_EQ(text,
            "Warning: line 1: ambiguous term, two parses are:\n(k).Nat\n-versus-\n(k).List\n\nArbitrarily taking the "
            "first as correct.\n");
  EXPECT_EQ(t->symbol()->getOpDeclarations()[0].getRange()->getKind(), kind("Nat"));
  t->deepSelfDestruct();

  // Once the theory is closed the two parses are written with their sorts.
  module->closeFixUps();
  module->closeTheory();
  t = module->parseTerm(tokens("k"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(warnings(),
            "Warning: line 1: ambiguous term, two parses are:\n(k).Nat\n-versus-\n(k).List\n\n"
            "Arbitrarily taking the first as correct.\n");
  t->deepSelfDestruct();

  // An operator whose bounds admit itself on both sides makes chains
  // ambiguous.
  Term* first = nullptr;
  Term* second = nullptr;
  int errorPosition = -1;
  EXPECT_EQ(module->parseTermQuietly(tokens("a # b # c"), nullptr, first, second, errorPosition), 2);
  EXPECT_EQ(show(first), "_#_(a, _#_(b, c))");
  EXPECT_EQ(show(second), "_#_(_#_(a, b), c)");
  first->deepSelfDestruct();
  second->deepSelfDestruct();
  EXPECT_EQ(warnings(), "");
}

TEST_F(MixfixTermParseTest, QuietParsingCountsParses)
{
  const struct
  {
    const char* text;
    int nrParses;
    int errorPosition;
  } cases[] = {
    {"a + b", 1, -1},
    {"k", 2, -1},
    {"a + + b", 0, 2},
    {"a +", 0, 2},
    {"a $", -1, 1},
  };
  for (const auto& c : cases)
    {
      Term* first = nullptr;
      Term* second = nullptr;
      int errorPosition = -1;
      EXPECT_EQ(module->parseTermQuietly(tokens(c.text), nullptr, first, second, errorPosition), c.nrParses) << c.text;
      if (c.nrParses <= 0)
        {
          EXPECT_EQ(errorPosition, c.errorPosition) << c.text;
          EXPECT_EQ(first, nullptr);
        }
      else
        EXPECT_NE(first, nullptr);
      EXPECT_EQ(second != nullptr, c.nrParses >= 2) << c.text;
      for (Term* t : {first, second})
        {
          if (t != nullptr)
            t->deepSelfDestruct();
        }
    }
  EXPECT_EQ(warnings(), "");
}
