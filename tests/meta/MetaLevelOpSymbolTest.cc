// The descent-operation symbol's hooks: the id-hook by name and arity,
// sharing another symbol's meta-level object only when shareWith comes
// first, the lists of hooks, and copying into another module.
#include "MetaModuleFixture.hh"
#include "core/Term.hh"

namespace
{
using MetaLevelOpSymbolTest = MetaModuleFixture;

// Builds the data words of a hook in the order given. The vector holds the pointers and not the
// text, so callers pass string literals, which live as long as the program.
Vector<const char*>
words(std::initializer_list<const char*> texts)
{
  Vector<const char*> v;
  for (const char* t : texts)
    v.append(t);
  return v;
}

// Makes a fresh symbol that has no hooks yet and is owned by the calling test. The arity matters,
// because the id-hook is checked against it.
std::unique_ptr<MetaLevelOpSymbol>
descent(const char* name, int arity)
{
  return std::make_unique<MetaLevelOpSymbol>(Token::encode(name), arity, Vector<int>());
}

// A name binds only together with its own arity: metaReduce is accepted with 2 arguments and
// refused with 3. A name that belongs to no operation, such as metaEverything, is refused too.
TEST_F(MetaLevelOpSymbolTest, TheIdHookNamesAnOperationOfTheOperatorsArity)
{
  struct Case
  {
    const char* word;
    int arity;
    bool binds;
  } cases[] = {{"metaReduce", 2, true},   {"metaReduce", 3, false}, {"metaUpTerm", 1, true},
               {"metaNarrow2", 6, true},  {"metaSmtSearch", 8, true}, {"metaGetKinds", 1, true},
               {"metaUpView", 2, false},  {"metaEverything", 1, false}};
  for (const Case& c : cases)
    {
      auto op = descent("op", c.arity);
      // The capture is opened and closed within one round, since the test library allows only one
      // capture of stderr at a time.
      testing::internal::CaptureStderr();
      bool bound = op->attachIdHook("MetaLevelOpSymbol", words({c.word}));
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(bound, c.binds) << c.word << '/' << c.arity;
      // The descent name is compared only after a binding; a refused case must instead have left
      // its warning in the captured text.
      if (c.binds)
        EXPECT_STREQ(op->getDescentName(), c.word);
      else
        EXPECT_NE(err.find("failed to attach id-hook"), std::string::npos) << c.word;
    }
  // Exactly one data word.
  auto op = descent("op", 2);
  // Either word alone would bind at arity 2, as the first case shows, so the refusal comes from
  // the count of words.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(op->attachIdHook("MetaLevelOpSymbol", words({"metaReduce", "metaReduce"})));
  testing::internal::GetCapturedStderr();
}

// The partner is set before any other hook of the sharer. The test then checks what is refused
// afterwards, that both symbols end with one object, and that each lists only what was attached to
// it.
TEST_F(MetaLevelOpSymbolTest, ShareWithFirstSharesTheOwnersObject)
{
  auto owner = descent("owner", 2);
  auto sharer = descent("sharer", 1);
  Symbol* x = metaOperator("x", 0);
  EXPECT_TRUE(owner->attachOpHook("ctorSymbol", x));
  EXPECT_TRUE(sharer->attachOpHook("shareWith", owner.get()));
  // The same partner again is no change; another is refused.
  EXPECT_TRUE(sharer->attachOpHook("shareWith", owner.get()));
  testing::internal::CaptureStderr();
  // The sharer is itself a descent operator but differs from the owner already set, so it cannot
  // take the owner's place.
  EXPECT_FALSE(sharer->attachOpHook("shareWith", sharer.get()));
  // A sharing symbol binds no hooks of its own.
  EXPECT_FALSE(sharer->attachOpHook("ctorSymbol", x));
  testing::internal::GetCapturedStderr();

  // The object is compared only after both passes have run, the owner's first, so that it exists
  // when the sharer's turn comes.
  owner->postInterSymbolPass();
  sharer->postInterSymbolPass();
  ASSERT_NE(owner->getMetaLevel(), nullptr);
  EXPECT_EQ(sharer->getMetaLevel(), owner->getMetaLevel());

  Vector<const char*> purposes;
  Vector<Symbol*> symbols;
  // The sharer lists its partner and not the owner's ctorSymbol, although it reaches that hook
  // through the shared object.
  sharer->listOpHooks(purposes, symbols);
  ASSERT_EQ(purposes.length(), 1);
  EXPECT_STREQ(purposes[0], "shareWith");
  EXPECT_EQ(symbols[0], owner.get());
  // Both vectors are emptied so that the count below speaks of the owner alone.
  purposes.contractTo(0);
  symbols.contractTo(0);
  owner->listOpHooks(purposes, symbols);
  ASSERT_EQ(purposes.length(), 1);
  EXPECT_STREQ(purposes[0], "ctorSymbol");
}

// Once ctorSymbol is attached, the symbol has a meta-level object of its own. The word shareWith
// is then looked up like any other hook name, and that object knows no such hook. Two warnings
// follow, one for the name and one for the attachment, and the partner stays null.
TEST_F(MetaLevelOpSymbolTest, ShareWithAfterAnotherHookIsAnUnknownHookName)
{
  auto owner = descent("owner", 2);
  auto late = descent("late", 1);
  EXPECT_TRUE(late->attachOpHook("ctorSymbol", metaOperator("x", 0)));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(late->attachOpHook("shareWith", owner.get()));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("unrecognized symbol hook name"), std::string::npos);
  EXPECT_NE(err.find("failed to attach op-hook"), std::string::npos);
  EXPECT_EQ(late->getShareWith(), nullptr);
}

// The operator x is a plain free symbol with no meta-level object to share. The refusal must leave
// the partner unset.
TEST_F(MetaLevelOpSymbolTest, ShareWithNeedsADescentOperator)
{
  auto op = descent("op", 1);
  EXPECT_FALSE(op->attachOpHook("shareWith", metaOperator("x", 0)));
  EXPECT_EQ(op->getShareWith(), nullptr);
}

// Attaching hands the term over even when the answer is false, so this test destroys neither term.
// The list afterwards shows that the first one stayed.
TEST_F(MetaLevelOpSymbolTest, ADifferentSecondTermHookIsRefusedOnce)
{
  auto op = descent("op", 1);
  EXPECT_TRUE(op->attachTermHook("trueTerm", a->createTerm(Vector<Term*>())));
  // The meta-level object deletes the refused term; nothing else may.
  EXPECT_FALSE(op->attachTermHook("trueTerm", b->createTerm(Vector<Term*>())));
  Vector<const char*> purposes;
  Vector<Term*> terms;
  op->listTermHooks(purposes, terms);
  ASSERT_EQ(terms.length(), 1);
  EXPECT_EQ(terms[0]->symbol(), a);
}

TEST_F(MetaLevelOpSymbolTest, CopiesShareTheTranslatedPartnerOrCopyTheObject)
{
  auto owner = descent("owner", 2);
  auto sharer = descent("sharer", 1);
  Symbol* x = metaOperator("x", 0);
  Symbol* y = metaOperator("y", 0);
  owner->attachIdHook("MetaLevelOpSymbol", words({"metaReduce"}));
  owner->attachOpHook("ctorSymbol", x);
  sharer->attachIdHook("MetaLevelOpSymbol", words({"metaUpTerm"}));
  sharer->attachOpHook("shareWith", owner.get());

  // The copies start without hooks and with the arities of their originals; copyHooks must bring
  // over both the descent names and the objects.
  auto ownerCopy = descent("owner", 2);
  auto sharerCopy = descent("sharer", 1);
  TableMap map;
  // The sharer's copy finds its partner through this entry. Without it the table would return the
  // old owner, and the copy would share an object across modules.
  map.table[owner.get()] = ownerCopy.get();
  map.table[x] = y;
  ownerCopy->copyHooks(owner.get(), &map);
  sharerCopy->copyHooks(sharer.get(), &map);
  EXPECT_STREQ(ownerCopy->getDescentName(), "metaReduce");
  EXPECT_STREQ(sharerCopy->getDescentName(), "metaUpTerm");
  EXPECT_EQ(sharerCopy->getShareWith(), ownerCopy.get());
  ASSERT_NE(ownerCopy->getMetaLevel(), nullptr);
  // The owner's copy has an object of its own, in which ctorSymbol was translated from x to y.
  EXPECT_NE(ownerCopy->getMetaLevel(), owner->getMetaLevel());
  EXPECT_EQ(ownerCopy->getMetaLevel()->getSymbol(MetaLevel::SymbolHook::ctorSymbol), y);
  ownerCopy->postInterSymbolPass();
  sharerCopy->postInterSymbolPass();
  EXPECT_EQ(sharerCopy->getMetaLevel(), ownerCopy->getMetaLevel());

  Vector<const char*> purposes;
  Vector<Vector<const char*>> data;
  EXPECT_TRUE(sharerCopy->listIdHooks(purposes, data));
  ASSERT_EQ(purposes.length(), 1);
  EXPECT_STREQ(purposes[0], "MetaLevelOpSymbol");
  ASSERT_EQ(data[0].length(), 1);
  EXPECT_STREQ(data[0][0], "metaUpTerm");
}
}  // namespace
