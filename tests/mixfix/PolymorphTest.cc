// Polymorphic operators and their instances, and the terms of bubbles.
#include "core/Term.hh"
#include "ModuleFixture.hh"

// Declares polymorphic operators, which are kept under an index of their own, and checks how they
// are found, checked for syntax and turned into ordinary symbols, one for each kind asked for. The
// last test builds terms from token ranges through bubble specs, whose hooks have to be fixed up
// before any term can be made. Sorts A, B and Bool are unrelated and so lie in three kinds, which
// lets the tests tell instances apart by kind.
class PolymorphTest : public ModuleFixture
{
protected:
  void
  SetUp() override
  {
    ModuleFixture::SetUp();
    sort("A");
    sort("B");
    sort("Bool");
    module->closeSortSet();
  }
};

TEST_F(PolymorphTest, DeclaringAndFindingPolymorphs)
{
  int eq = poly("_==_", {"", "", "Bool"});
  int ite = poly("if_then_else_fi", {"Bool", "", "", ""});
  // Declaring the same polymorph again warns and gives back the old index, so the count below
  // stays at 2.
  EXPECT_EQ(poly("_==_", {"", "", "Bool"}, Decl{.line = 2}), eq);
  EXPECT_EQ(warnings(), "Warning: line 2: declaration for polymorphic operator _==_ duplicates declaration on line 1.\n");
  EXPECT_EQ(module->getNrPolymorphs(), 2);
  // Sorts count by kind; polymorphic positions must line up.
  EXPECT_EQ(module->findPolymorphIndex(Token::encode("if_then_else_fi"), sorts({"Bool", "", "", ""})), ite);
  // A concrete A where the declaration is polymorphic does not match, and neither does a list with
  // too few sorts; both give -1.
  EXPECT_EQ(module->findPolymorphIndex(Token::encode("_==_"), sorts({"", "A", "Bool"})), -1);
  EXPECT_EQ(module->findPolymorphIndex(Token::encode("_==_"), sorts({"", ""})), -1);

  const unsigned shared = MixfixModule::NAME_SHARED;
  // The flags tell which side is the same in every instance: _==_ has the fixed range Bool,
  // if_then_else_fi varies on both sides, and g is fixed on both.
  EXPECT_EQ(module->getPolymorph(eq).info.internalFlags, shared | MixfixModule::SAME_RANGE_KIND);
  EXPECT_EQ(module->getPolymorph(ite).info.internalFlags, shared);
  int fixed = poly("g", {"A", "B"});
  EXPECT_EQ(module->getPolymorph(fixed).info.internalFlags,
            shared | MixfixModule::SAME_DOMAIN_KINDS | MixfixModule::SAME_RANGE_KIND);
}

TEST_F(PolymorphTest, SyntaxChecksOfPolymorphs)
{
  int p = poly("h", {"", ""}, Decl{.prec = 3});
  EXPECT_EQ(warnings(), "Warning: line 1: prec attribute without mixfix syntax for operator h.\n");
  // As with ordinary operators, a prec without mixfix syntax is dropped and reads back as 0.
  EXPECT_EQ(module->getPolymorph(p).info.prec, 0);
  poly("_+_", {"", ""});
  EXPECT_EQ(warnings(),
            "Warning: line 1: number of underscores does not match (2) number of arguments (1) for operator _+_.\n");
  // A lone underscore has no rule of its own here; the constructor flag
  // stays in a polymorph's type.
  int u = poly("_", {"", ""}, Decl{.flags = SymbolType::CTOR});
  EXPECT_EQ(warnings(), "");
  // An ordinary operator named by a lone underscore loses its syntax; the polymorph keeps it as
  // one token.
  EXPECT_EQ(module->getPolymorph(u).info.syntaxTokens.length(), 1);
  EXPECT_TRUE(module->getPolymorph(u).info.symbolType.hasFlag(SymbolType::CTOR));
}

TEST_F(PolymorphTest, InstancesAreMadeOncePerKind)
{
  int eq = poly("_==_", {"", "", "Bool"}, Decl{.flags = SymbolType::CTOR, .kind = SymbolType::EQUALITY_SYMBOL});
  module->closeSignature();
  // Counted after the signature is closed, so that the two instances below are the only growth.
  int nrSymbols = module->getSymbols().length();
  Symbol* a = module->instantiatePolymorph(eq, kind("A")->getIndexWithinModule());
  Symbol* b = module->instantiatePolymorph(eq, kind("B")->getIndexWithinModule());
  // Asking again for a kind already served returns the existing symbol and adds nothing.
  EXPECT_EQ(module->instantiatePolymorph(eq, kind("A")->getIndexWithinModule()), a);
  EXPECT_NE(a, b);
  EXPECT_EQ(module->getSymbols().length(), nrSymbols + 2);
  EXPECT_EQ(a->id(), b->id());
  EXPECT_STREQ(className(a), "EqualitySymbol");
  // The instance's declaration puts the kind at the polymorphic positions.
  const OpDeclaration& d = a->getOpDeclarations()[0];
  // Domain positions get the kind itself, not one of its sorts, while the fixed range remains the
  // sort Bool.
  EXPECT_EQ(d.getDomainAndRange()[0], kind("A")->getSort(Sort::KIND));
  EXPECT_EQ(d.getRange(), sort("Bool"));
  EXPECT_TRUE(d.isConstructor());
  // No prec was given; 41 is the default for syntax open at both ends, and the instance carries it
  // too.
  EXPECT_EQ(module->getSymbolInfo(a).prec, 41);
  EXPECT_EQ(warnings(), "");
}

TEST_F(PolymorphTest, BubbleTermsAreQuotedIdentifierLists)
{
  Symbol* qid = op("qid", {"A"}, Decl{.kind = SymbolType::QUOTED_IDENTIFIER});
  Symbol* nil = op("nil", {"A"});
  Symbol* list = op("__", {"A", "A", "A"}, Decl{.flags = SymbolType::ASSOC});
  Symbol* bubble = op("bubble", {"A", "B"}, Decl{.kind = SymbolType::BUBBLE});
  Symbol* pair = op("pair", {"A", "A", "B"}, Decl{.kind = SymbolType::BUBBLE});
  int unary = module->addBubbleSpec(bubble, 0, -1, -1, -1, Vector<int>());
  int binary = module->addBubbleSpec(pair, 2, 2, -1, -1, Vector<int>());
  EXPECT_EQ(module->makeBubbleTerm(unary, Vector<Token>(), 0, -1), nullptr);  // hooks not fixed up yet
  module->fixUpBubbleSpec(unary, qid, nil, list);
  // No nil hook is given here, so this spec is used below only with a range that is not empty.
  module->fixUpBubbleSpec(binary, qid, nullptr, list);
  EXPECT_EQ(warnings(), "");

  Vector<Token> tokens;
  for (const char* t : {"(", "a", ")"})
    tokens.append(token(t));
  auto codesUnder = [](Term* t) {
    std::vector<int> codes;
    RawArgumentIterator* i = t->arguments();
    // The at() call throws if an argument has no recorded quoted identifier, which ends the test
    // instead of comparing a wrong code.
    for (; i != nullptr && i->valid(); i->next())
      codes.push_back(qidCodes.at(static_cast<Term*>(i->argument())));
    // The iterator belongs to the caller; deleting it is also fine when it is null.
    delete i;
    return codes;
  };
  // Reads the first argument without a check, so the term must have at least one.
  auto onlyArgument = [](Term* t) {
    RawArgumentIterator* i = t->arguments();
    Term* a = static_cast<Term*>(i->argument());
    delete i;
    return a;
  };

  // Token positions are inclusive: 0 to 2 covers all three. Three tokens do not fit one argument,
  // so they are gathered under the list symbol, and the parentheses become backquoted identifiers.
  Term* three = module->makeBubbleTerm(unary, tokens, 0, 2);
  EXPECT_EQ(three->symbol(), bubble);
  Term* wrapped = onlyArgument(three);
  EXPECT_EQ(wrapped->symbol(), list);
  EXPECT_EQ(codesUnder(wrapped),
            (std::vector<int>{Token::encode("`("), Token::encode("a"), Token::encode("`)")}));
  three->deepSelfDestruct();

  // One token for one argument is passed directly, with no list around it.
  Term* one = module->makeBubbleTerm(unary, tokens, 1, 1);
  EXPECT_EQ(onlyArgument(one)->symbol(), qid);
  one->deepSelfDestruct();

  // A last position before the first means an empty range, which becomes the nil constant.
  Term* none = module->makeBubbleTerm(unary, tokens, 0, -1);
  EXPECT_EQ(onlyArgument(none)->symbol(), nil);
  none->deepSelfDestruct();

  // As many tokens as the top symbol has arguments: no list.
  Term* two = module->makeBubbleTerm(binary, tokens, 1, 2);
  EXPECT_EQ(codesUnder(two), (std::vector<int>{Token::encode("a"), Token::encode("`)")}));
  two->deepSelfDestruct();
}
