// Hooks the module keeps itself: bubble hook checks, attachment listings,
// polymorph hooks, SMT sort information and the SMT rewriting check.
#include <string>

#include "core/Term.hh"
#include "ModuleFixture.hh"

class HooksTest : public ModuleFixture
{
protected:
  void
  SetUp() override
  {
    ModuleFixture::SetUp();
    declare();
  }

  // Kept apart from SetUp because a test that replaces the module has to declare everything again;
  // the symbol members then point into the new module rather than the deleted one.
  void
  declare()
  {
    sort("Qid");
    sort("B");
    module->closeSortSet();
    qid = op("qid", {"Qid"}, Decl{.kind = SymbolType::QUOTED_IDENTIFIER});
    nil = op("nil", {"Qid"});
    assocList = op("__", {"Qid", "Qid", "Qid"}, Decl{.flags = SymbolType::ASSOC});
    pairList = op("pair", {"Qid", "Qid", "Qid"});
    tripleList = op("triple", {"Qid", "Qid", "Qid", "Qid"});
    badPair = op("badPair", {"Qid", "B", "Qid"});
    other = op("other", {"B"});
  }

public:
  // Public because BubbleHooksMustFitTheBounds takes pointers to these members through HooksTest,
  // which C++ does not allow a derived test class to do with protected ones.
  Symbol* qid;
  Symbol* nil;
  Symbol* assocList;
  Symbol* pairList;
  Symbol* tripleList;
  Symbol* badPair;
  Symbol* other;
};

// A lower bound of 0 calls for a nil symbol, and an upper bound other than 1 calls for a list
// symbol. The list symbol must suit the lengths: pair will do for up to two tokens, but with an
// upper bound of -1 it is refused while the associative __ is accepted. The nil symbol must be a
// constant of the right kind, so both other and pair fail.
TEST_F(HooksTest, BubbleHooksMustFitTheBounds)
{
  using Member = Symbol* HooksTest::*;
  // The table names hooks by member, not by symbol, because each case gets a new module and
  // symbols stored here would dangle after the first.
  const Member none = nullptr;
  struct Case
  {
    int lower;
    int upper;
    Member qid;
    Member nil;
    Member list;
    const char* warnings;
  } cases[] = {
    {1, 1, &HooksTest::qid, none, none, ""},
    {0, -1, &HooksTest::qid, &HooksTest::nil, &HooksTest::assocList, ""},
    {0, 2, &HooksTest::qid, &HooksTest::nil, &HooksTest::pairList, ""},
    {2, 2, &HooksTest::qid, none, &HooksTest::pairList, ""},
    {1, 1, none, none, none, "Warning: line 1: qidSymbol hook needed for bubble.\n"},
    {1, 1, &HooksTest::other, none, none, "Warning: line 1: inappropriate symbol other for qidSymbol hook.\n"},
    {0, -1, &HooksTest::qid, none, none,
     "Warning: line 1: nilQidListSymbol hook needed for bubble.\n"
     "Warning: line 1: qidListSymbol hook needed for bubble.\n"},
    {0, 1, &HooksTest::qid, &HooksTest::other, none,
     "Warning: line 1: inappropriate symbol other for nilQidListSymbol hook.\n"},
    {0, 1, &HooksTest::qid, &HooksTest::pairList, none,
     "Warning: line 1: inappropriate symbol pair for nilQidListSymbol hook.\n"},
    {1, 3, &HooksTest::qid, none, &HooksTest::tripleList,
     "Warning: line 1: inappropriate symbol triple for qidListSymbol hook.\n"},
    {1, -1, &HooksTest::qid, none, &HooksTest::pairList,
     "Warning: line 1: inappropriate symbol pair for qidListSymbol hook.\n"},
    {2, 2, &HooksTest::qid, none, &HooksTest::badPair,
     "Warning: line 1: bad domain kind in symbol badPair for qidListSymbol hook.\n"},
  };
  for (const Case& c : cases)
    {
      // Adds the index of the case to any failure message, as the rows have no names.
      SCOPED_TRACE(std::to_string(&c - cases));
      // A fresh module for each case, since isBad is checked below and must not reflect an earlier
      // row.
      delete module;
      module = new MixfixModule(Token::encode("M"), MixfixModule::FUNCTIONAL_MODULE);
      declare();
      Symbol* top = op("bubble", {"Qid", "B"}, Decl{.kind = SymbolType::BUBBLE});
      int index = module->addBubbleSpec(top, c.lower, c.upper, -1, -1, Vector<int>());
      // The null member is tested first: applying it to this would be undefined behaviour.
      auto pick = [this](Member m) { return m == nullptr ? nullptr : this->*m; };
      module->fixUpBubbleSpec(index, pick(c.qid), pick(c.nil), pick(c.list));
      EXPECT_EQ(warnings(), c.warnings);
      // The module is bad exactly when the case expects a warning, that is, when the string is not
      // empty.
      EXPECT_EQ(module->isBad(), *c.warnings != '\0');
    }
}

TEST_F(HooksTest, AttachmentListings)
{
  Symbol* t = op("true", {"B"}, Decl{.kind = SymbolType::SYSTEM_TRUE});
  Symbol* plain = op("bubble", {"Qid", "B"}, Decl{.kind = SymbolType::BUBBLE});
  Symbol* parens = op("parenBubble", {"Qid", "B"}, Decl{.kind = SymbolType::BUBBLE});
  Vector<int> excluded;
  excluded.append(Token::encode("."));
  excluded.append(Token::encode("eq"));
  module->addBubbleSpec(plain, 1, -1, -1, -1, Vector<int>());
  module->addBubbleSpec(parens, 0, 12, Token::encode("("), Token::encode(")"), excluded);
  // Index 1 is the second specification, the one for parens. The first is left without hooks on
  // purpose, for the last check of this test.
  module->fixUpBubbleSpec(1, qid, nil, assocList);

  // Flattens a listing into one string: purposes are separated by "; " and each is followed by its
  // words.
  auto listData = [this](Symbol* s) {
    Vector<const char*> purposes;
    Vector<Vector<const char*>> data;
    module->getDataAttachments(s, purposes, data);
    std::string text;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a lambda that returns a string.
    EXPECT_EQ(purposes.length(), data.length());
    for (int i = 0; i < purposes.length(); ++i)
      {
        text += std::string(i == 0 ? "" : "; ") + purposes[i];
        for (const char* w : data[i])
          text += std::string(" ") + w;
      }
    return text;
  };
  EXPECT_EQ(listData(t), "SystemTrue");
  EXPECT_EQ(listData(plain), "Bubble 1 -1");
  // The parentheses follow the bounds under the same purpose, while the excluded tokens form a
  // second one. A bubble with neither, like plain, lists its bounds alone.
  EXPECT_EQ(listData(parens), "Bubble 0 12 ( ); Exclude . eq");
  EXPECT_EQ(listData(other), "");

  Vector<const char*> purposes;
  Vector<Symbol*> symbols;
  module->getSymbolAttachments(parens, purposes, symbols);
  ASSERT_EQ(purposes.length(), 3);
  EXPECT_STREQ(purposes[0], "qidSymbol");
  EXPECT_STREQ(purposes[2], "qidListSymbol");
  EXPECT_EQ(symbols[1], nil);
  // Emptied so that a length of 0 after the next call shows that nothing was listed for plain.
  purposes.contractTo(0);
  symbols.contractTo(0);
  module->getSymbolAttachments(plain, purposes, symbols);
  EXPECT_EQ(purposes.length(), 0);  // hooks never fixed up
}

// Id, operator and term hooks are numbered separately, each from 0 in the order added: trueTerm is
// symbol attachment 0 although two id hooks came before it. An index past the last hook returns
// false, which is how a caller finds the end of a listing.
TEST_F(HooksTest, PolymorphHooksAreListedInOrder)
{
  int p = poly("_==_", {"", "", "B"}, Decl{.kind = SymbolType::EQUALITY_SYMBOL});
  Vector<int> data;
  data.append(Token::encode("w1"));
  module->addIdHookToPolymorph(p, Token::encode("EqualitySymbol"), Vector<int>());
  module->addIdHookToPolymorph(p, Token::encode("more"), data);
  module->addOpHookToPolymorph(p, Token::encode("trueTerm"), other);
  module->addTermHookToPolymorph(p, Token::encode("equalTerm"), other->createTerm(Vector<Term*>()));
  int purpose;
  Vector<int> words;
  ASSERT_TRUE(module->getPolymorphDataAttachment(p, 1, purpose, words));
  EXPECT_EQ(purpose, Token::encode("more"));
  EXPECT_EQ(words.length(), 1);
  EXPECT_FALSE(module->getPolymorphDataAttachment(p, 2, purpose, words));
  Symbol* s;
  ASSERT_TRUE(module->getPolymorphSymbolAttachment(p, 0, purpose, s));
  EXPECT_EQ(s, other);
  EXPECT_FALSE(module->getPolymorphSymbolAttachment(p, 1, purpose, s));
  Term* term;
  ASSERT_TRUE(module->getPolymorphTermAttachment(p, 0, purpose, term));
  EXPECT_EQ(term->symbol(), other);
  EXPECT_FALSE(module->getPolymorphTermAttachment(p, 1, purpose, term));
}

TEST_F(HooksTest, SmtSortInformationAndTheRewritingCheck)
{
  // The declarations made by SetUp are not wanted here, so the test starts from an empty module.
  // The symbol members of the fixture must not be used after this point.
  delete module;
  module = new MixfixModule(Token::encode("SMT"), MixfixModule::SYSTEM_MODULE);
  sort("Int");
  sort("Int2");
  // The subsort joins Int and Int2 in one kind, which sets up the clash of integer constants; Real
  // stays in a kind of its own.
  subsort("Int2", "Int");
  sort("Real");
  module->closeSortSet();
  auto number = [this](const char* name, const char* range, SMT_Info::SMT_Type type, int line) {
    Symbol* s = op(name, {range}, Decl{.kind = SymbolType::SMT_NUMBER_SYMBOL, .line = line});
    static_cast<StandInSMT_Symbol*>(s)->type = type;
    return s;
  };
  Symbol* i = number("i", "Int", SMT_Info::INTEGER, 1);
  Symbol* j = number("j", "Int2", SMT_Info::INTEGER, 2);
  Symbol* r = number("r", "Real", SMT_Info::REAL, 3);
  module->closeSignature();
  // Two integer sorts in one kind: the second one is warned about, once.
  module->getSMT_Info();
  // The second call must not repeat the warning.
  module->getSMT_Info();
  EXPECT_EQ(warnings(), "Warning: <automatic>: multiple sets of constants that look like integers in same kind will "
                        "cause pretty printing problems.\n");
  // The later symbol of a kind replaces the earlier one.
  EXPECT_EQ(module->findSMT_NumberSymbol(kind("Int"), SMT_Info::INTEGER), j);
  // Makes sure that i and j are two symbols, without which finding j above would not show that it
  // replaced i.
  EXPECT_NE(i, j);
  EXPECT_EQ(module->findSMT_NumberSymbol(kind("Real"), SMT_Info::REAL), r);
  // The lookup goes by kind and type together: the kind of Real has a number symbol, but not an
  // integer one.
  EXPECT_EQ(module->findSMT_NumberSymbol(kind("Real"), SMT_Info::INTEGER), nullptr);
  // A failed lookup is told by the null result alone, without a warning. Reading the warnings also
  // clears them, so the next check sees just its own.
  EXPECT_EQ(warnings(), "");

  // No rules, no equations and no conjunction operator.
  EXPECT_FALSE(module->validForSMT_Rewriting());
  // The check does not stop at the first obstacle: the missing rules and the missing conjunction
  // operator are both reported by one call.
  EXPECT_EQ(warnings(), "Warning: Can't rewrite modulo SMT in module SMT because it has no rules.\n"
                        "Warning: Can't rewrite modulo SMT in module SMT because SMT conjunction operator could not "
                        "be found.\n");
}
