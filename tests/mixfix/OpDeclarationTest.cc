// Operator declarations: overloading, clashes, syntax checks, look-alike
// constants, special symbols and variable aliases.
#include "ModuleFixture.hh"

// Declares operators in a module whose sorts are already closed and checks what each declaration
// leaves behind: the symbol handed back, the flags and attributes stored for it, and the warning
// text. Most tests put their inputs and expected results in a local table and run it through one
// loop. The checks depend on warnings() yielding just the text added since it was last called, so
// a call also clears the way for the next check. Line numbers in the expected messages come from
// the Decl, whose line counts as 1 unless the test sets it.
class OpDeclarationTest : public ModuleFixture
{
protected:
  void
  SetUp() override
  {
    ModuleFixture::SetUp();
    // Nat and Int share one kind, while Bool and L each stand in a kind of their own. The expected
    // relations rest on this: swapping Nat for Int keeps the kinds equal, swapping Nat for Bool
    // does not.
    subsort("Nat", "Int");
    sort("Bool");
    sort("L");
    module->closeSortSet();
  }
};

TEST_F(OpDeclarationTest, SubsortOverloadingJoinsOneSymbol)
{
  bool first;
  Decl d;
  d.metadata = Token::encode("\"one\"");
  // The last argument is set by the call: true when the declaration made a new symbol, false when
  // it joined one that existed.
  Symbol* f = op("f", {"Nat", "Nat"}, d, first);
  EXPECT_TRUE(first);
  d.metadata = Token::encode("\"two\"");
  d.flags = SymbolType::CTOR;  // constructor status is per declaration
  // Int -> Int has the same domain and range kinds as Nat -> Nat, so this adds a second
  // declaration to f instead of making another symbol.
  Symbol* g = op("f", {"Int", "Int"}, d, first);
  EXPECT_FALSE(first);
  EXPECT_EQ(f, g);
  EXPECT_EQ(f->getOpDeclarations().length(), 2);
  // One declaration is a constructor and the other is not, so the symbol as a whole has neither
  // plain status.
  EXPECT_EQ(f->getConstructorStatus(), SortTable::IS_COMPLEX);
  // Metadata is kept per declaration and indexed in the order the declarations were made.
  EXPECT_EQ(module->getOpDeclMetadata(f, 0), Token::encode("\"one\""));
  EXPECT_EQ(module->getOpDeclMetadata(f, 1), Token::encode("\"two\""));
  EXPECT_EQ(warnings(), "");
  EXPECT_FALSE(module->isBad());
}

TEST_F(OpDeclarationTest, SameNamedSymbolsRecordHowTheyRelate)
{
  const unsigned shared = MixfixModule::NAME_SHARED;
  const unsigned domain = MixfixModule::SAME_DOMAIN_KINDS;
  const unsigned range = MixfixModule::SAME_RANGE_KIND;
  // Different domain kinds, same range kind.
  Symbol* f1 = op("f", {"Nat", "Nat"});
  Symbol* f2 = op("f", {"Bool", "Nat"});
  // Constants of one name in two kinds: no warning.
  Symbol* c1 = op("c", {"Nat"});
  // Constants have no arguments, so their domains agree trivially; only the range kinds differ,
  // which gives the shared | domain flags expected below.
  Symbol* c2 = op("c", {"Bool"});
  EXPECT_EQ(warnings(), "");
  // Unary operators with the same domain kind and another range kind.
  Symbol* g1 = op("g", {"Nat", "Nat"});
  // Nat -> Nat and Nat -> Bool cannot be told apart by their arguments, hence the warning, yet the
  // module is still not marked bad at the end.
  Symbol* g2 = op("g", {"Nat", "Bool"}, Decl{.line = 2});
  EXPECT_EQ(warnings(), "Warning: line 2: declaration for g has the same domain kinds as the declaration on line 1 "
                        "but a different range kind.\n");
  // Another arity never relates.
  Symbol* h1 = op("h", {"Nat", "Nat"});
  // One argument against two: the flags stay 0, so even NAME_SHARED is not set for a name used at
  // different arities.
  Symbol* h2 = op("h", {"Nat", "Nat", "Nat"});

  struct Case
  {
    Symbol* symbol;
    unsigned flags;
  } cases[] = {
    {f1, shared | range}, {f2, shared | range}, {c1, shared | domain}, {c2, shared | domain},
    {g1, shared | domain}, {g2, shared | domain}, {h1, 0}, {h2, 0},
  };
  // Checked only after all the declarations, because the first symbol of a pair can gain its flags
  // only when the second one is declared.
  for (const Case& c : cases)
    EXPECT_EQ(flagsOf(c.symbol), c.flags) << c.symbol->getIndexWithinModule();
  EXPECT_NE(f1, f2);
  EXPECT_FALSE(module->isBad());
}

TEST_F(OpDeclarationTest, AssociativityClash)
{
  Symbol* assoc = op("_;_", {"L", "L", "L"}, Decl{.flags = SymbolType::ASSOC});
  // Arity alone would keep these two apart, as with h in the test above. Here the earlier operator
  // is associative and all sorts lie in the kind of L, so a third argument of that kind still
  // clashes. The same declaration also has two underscores for three arguments, which gives the
  // second message.
  Symbol* ternary = op("_;_", {"L", "L", "L", "L"}, Decl{.line = 2});
  EXPECT_EQ(warnings(), "Warning: line 2: declaration for _;_ clashes with declaration on line 1 because of "
                        "associativity.\n"
                        "Warning: line 2: number of underscores (2) does not match number of arguments (3) for "
                        "operator _;_.\n");
  // A clash is reported but does not merge the declarations.
  EXPECT_NE(assoc, ternary);
  unsigned all = MixfixModule::NAME_SHARED | MixfixModule::SAME_DOMAIN_KINDS | MixfixModule::SAME_RANGE_KIND;
  EXPECT_EQ(flagsOf(assoc), all);
  EXPECT_EQ(flagsOf(ternary), all);
  // An assoc operator whose range lies elsewhere clashes differently.
  op("_,_", {"L", "L", "L"}, Decl{.flags = SymbolType::ASSOC});
  op("_,_", {"L", "L", "L", "Bool"}, Decl{.line = 3});
  EXPECT_EQ(warnings(), "Warning: line 3: declaration for _,_ clashes with declaration on line 1, which has a "
                        "different range kind, because of associativity.\n"
                        "Warning: line 3: number of underscores (2) does not match number of arguments (3) for "
                        "operator _,_.\n");
}

TEST_F(OpDeclarationTest, RepeatedDeclarationsMustAgree)
{
  op("f", {"Nat", "Nat"});
  op("f", {"Int", "Int"}, Decl{.flags = SymbolType::DITTO, .line = 2});
  op("f", {"Nat", "Nat"}, Decl{.flags = SymbolType::CTOR, .line = 3});
  EXPECT_EQ(warnings(), "");
  EXPECT_FALSE(module->isBad());
  op("f", {"Int", "Int"}, Decl{.flags = SymbolType::MEMO, .line = 4});
  EXPECT_EQ(warnings(), "Warning: line 4: declaration for f has different attributes from declaration on line 1.\n");
  EXPECT_TRUE(module->isBad());
}

TEST_F(OpDeclarationTest, DittoMisuse)
{
  Symbol* g = op("g", {"Nat", "Nat"}, Decl{.flags = SymbolType::DITTO | SymbolType::MEMO});
  EXPECT_EQ(warnings(), "Warning: line 1: declaration for g combines ditto with attributes other than ctor.\n"
                        "Warning: line 1: declaration for g uses ditto without a previous declaration to refer to.\n");
  // The unusable ditto is removed from the stored type, but the memo given with it is kept.
  EXPECT_FALSE(module->getSymbolType(g).hasFlag(SymbolType::DITTO));
  EXPECT_TRUE(module->getSymbolType(g).hasFlag(SymbolType::MEMO));
}

TEST_F(OpDeclarationTest, SyntaxMustFitTheDeclaration)
{
  struct Case
  {
    const char* name;
    // Domain sorts followed by the range, so {"Nat", "Nat"} is one argument and a result.
    std::vector<const char*> sorts;
    Decl decl;
    const char* warning;
    int syntaxLength;
    // The part of SYNTAX_FLAGS that must survive. A rejected prec, gather or format loses its
    // flag, and a rejected mixfix syntax takes the prec flag with it. A format needs one entry
    // more than the syntax has tokens, 4 for the three tokens of _*_, and 2 for a plain prefix
    // name.
    unsigned keptFlags;
  } cases[] = {
    {"_+_", {"Nat", "Nat"}, Decl{.prec = 5},
     "Warning: line 1: number of underscores (2) does not match number of arguments (1) for operator _+_.\n", 0, 0},
    {"_", {"Nat", "Nat"}, Decl{.prec = 5}, "Warning: line 1: empty syntax not allowed for single argument operators.\n",
     0, 0},
    {"p", {"Nat", "Nat"}, Decl{.prec = 5},
     "Warning: line 1: prec attribute without mixfix syntax for operator p.\n", 0, 0},
    {"q", {"Nat", "Nat"}, Decl{.gather = {0}},
     "Warning: line 1: gather attribute without mixfix syntax for operator q.\n", 0, 0},
    {"_*_", {"Nat", "Nat", "Nat"}, Decl{.format = {1, 2}},
     "Warning: line 1: bad format length of 2, should be 4.\n", 3, 0},
    {"r", {"Nat", "Nat"}, Decl{.format = {1, 2, 3}}, "Warning: line 1: bad format length of 3, should be 2.\n", 0, 0},
    {"s", {"Nat", "Nat"}, Decl{.format = {1, 2}}, "", 0, SymbolType::FORMAT},
    {"_^_", {"Nat", "Nat", "Nat"}, Decl{.prec = 3, .gather = {0, 1}, .format = {1, 2, 3, 4}}, "", 3,
     SymbolType::SYNTAX_FLAGS},
  };
  for (const Case& c : cases)
    {
      Symbol* s = op(c.name, c.sorts, c.decl);
      EXPECT_EQ(warnings(), c.warning) << c.name;
      const MixfixModule::SymbolInfo& info = module->getSymbolInfo(s);
      EXPECT_EQ(info.syntaxTokens.length(), c.syntaxLength) << c.name;
      EXPECT_EQ(info.symbolType.getWord() & SymbolType::SYNTAX_FLAGS, c.keptFlags) << c.name;
      // Without mixfix syntax the precedence goes back to 0, even where the case asked for 5.
      if (c.syntaxLength == 0)
        {
          EXPECT_EQ(info.prec, 0) << c.name;
        }
    }
}

TEST_F(OpDeclarationTest, ConstantsThatLookLikeLiteralsOrVariables)
{
  struct Case
  {
    const char* name;
    const char* range;
    unsigned flag;
    const char* warning;
  } cases[] = {
    {"42", "Nat", MixfixModule::LIKE_NATURAL, ""},
    {"-7", "Int", MixfixModule::LIKE_NEGATIVE_INTEGER, ""},
    {"0", "Nat", MixfixModule::LIKE_ZERO, ""},
    {"'a", "L", MixfixModule::LIKE_QUOTED_IDENTIFIER, ""},
    {"\"x\"", "L", MixfixModule::LIKE_STRING, ""},
    {"1.5", "L", MixfixModule::LIKE_FLOAT, ""},
    {"3/4", "L", MixfixModule::LIKE_RATIONAL, ""},
    {"X:Nat", "Nat", MixfixModule::LIKE_VARIABLE, "Warning: line 1: operator X:Nat is indistinguishable from a "
                                                  "variable.\n"},
    {"Y:Nat", "Int", MixfixModule::LIKE_VARIABLE, ""},
    {"Z:Foo", "Nat", 0, ""},
    {"abc", "Nat", 0, ""},
  };
  for (const Case& c : cases)
    {
      // A single sort is just a range, so each of these is a constant. X:Nat draws the warning
      // because its range is the very sort after the colon; Y:Nat has range Int, a different sort
      // of the same kind, and Z:Foo names no sort of the module, so it gets no flag.
      Symbol* s = op(c.name, {c.range});
      EXPECT_EQ(flagsOf(s), c.flag) << c.name;
      EXPECT_EQ(warnings(), c.warning) << c.name;
    }
  // Only constants are classified.
  EXPECT_EQ(flagsOf(op("42", {"Nat", "Nat"})), 0u);
}

TEST_F(OpDeclarationTest, TruthConstantsAndObjectAttributes)
{
  Symbol* t = op("true", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_TRUE});
  op("false", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_FALSE});
  // The first SystemTrue symbol stays in force: after the warning, getSystemTrue still gives true
  // and not yes.
  op("yes", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_TRUE, .line = 2});
  EXPECT_EQ(warnings(), "Warning: line 2: declaration for SystemTrue symbol yes conflicts with SystemTrue symbol true "
                        "on line 1.\n");
  EXPECT_EQ(module->getSystemTrue(), t);
  EXPECT_EQ(module->getTruthSort(), sort("Bool"));

  struct Case
  {
    const char* name;
    std::vector<const char*> sorts;
    unsigned flags;
    const char* warning;
  } cases[] = {
    {"o1", {"L", "L"}, SymbolType::OBJ | SymbolType::MSG,
     "Warning: line 1: operator o1 is not allowed to have both object and msg attributes.\n"},
    {"o2", {"L"}, SymbolType::OBJ, "Warning: line 1: object attribute for operator o2 which lacks arguments.\n"},
    {"m1", {"L"}, SymbolType::MSG, "Warning: line 1: msg attribute for operator m1 which lacks arguments.\n"},
    {"m2", {"L", "L"}, SymbolType::MSG, ""},
    {"k", {"L", "L", "L"}, SymbolType::CONFIG, "Warning: line 1: operator k cannot take config attribute.\n"},
  };
  for (const Case& c : cases)
    {
      // These declarations also feed the check of the configuration operator below, so changing
      // the table changes the sets expected there.
      op(c.name, c.sorts, Decl{.flags = c.flags});
      EXPECT_EQ(warnings(), c.warning) << c.name;
    }
  // The configuration operator learns the object and message operators.
  Symbol* config =
    op("__", {"L", "L", "L"}, Decl{.flags = SymbolType::ASSOC | SymbolType::COMM | SymbolType::CONFIG});
  EXPECT_EQ(warnings(), "");
  module->closeSignature();
  StandInSymbol* c = static_cast<StandInSymbol*>(config);
  EXPECT_EQ(c->className, "ConfigSymbol");
  NatSet objects;
  // The lookup takes the kinds of the domain only, here the one argument of o1. The sets hold
  // indices within the module, not symbols.
  objects.insert(module->findSymbol(Token::encode("o1"), kinds({"L"}), nullptr)->getIndexWithinModule());
  NatSet messages;
  messages.insert(module->findSymbol(Token::encode("m2"), kinds({"L"}), nullptr)->getIndexWithinModule());
  // Whole sets are compared: o1 counts as an object only, although it was declared with msg too,
  // and o2 and m1 are absent because they lack arguments.
  EXPECT_EQ(c->objects, objects);
  EXPECT_EQ(c->messages, messages);
}

TEST_F(OpDeclarationTest, VariableAliases)
{
  module->addVariableAlias(token("N"), sort("Nat"));
  module->addVariableAlias(token("N", 2), sort("Int"));
  EXPECT_EQ(warnings(), "Warning: line 2: redeclaration of variable alias N.\n");
  // The first declaration of the alias wins; the second one only warns.
  EXPECT_EQ(module->getVariableAliases().at(Token::encode("N")), sort("Nat"));
}
