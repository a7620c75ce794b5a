// The manager of nested interpreters' hooks: its own operators by class
// and arity, the meta-level object shared or owned as a descent operator
// has it, the lists in their order, and copying into another module.
#include "MetaModuleFixture.hh"
#include "builtins/SuccSymbol.hh"
#include "core/Term.hh"

namespace
{
using InterpreterManagerSymbolTest = MetaModuleFixture;

// Exercises the hooks of the interpreter manager symbol without running an interpreter. Tests bind
// operators by hook name to a fresh manager and read the result back through its listings. The
// meta-level object comes about in one of two ways: the manager makes its own when a meta-level
// hook such as ctorSymbol is bound, or it names a partner through shareWith and takes that
// partner's object in postInterSymbolPass. Whichever comes first rules out the other. Copies go
// through a symbol map, which decides what the copied hooks point to.
std::unique_ptr<InterpreterManagerSymbol>
manager()
{
  return std::make_unique<InterpreterManagerSymbol>(Token::encode("manager"));
}

TEST_F(InterpreterManagerSymbolTest, OwnHooksNeedTheirClassAndArity)
{
  // A real successor symbol is needed because this hook looks at the class: the unary operator s
  // in the second case has a fitting arity and is still refused.
  SuccSymbol succ(Token::encode("s_"));
  struct Case
  {
    const char* hook;
    Symbol* op;
    // Some messages take a minimum arity and others an exact one: create binds with 2 or 3
    // arguments but not with 1, while quit binds with 2 and not with 3.
    bool binds;
  } cases[] = {
    {"succSymbol", &succ, true},
    {"succSymbol", metaOperator("s", 1), false},
    {"interpreterOidSymbol", metaOperator("interpreter", 1), true},
    {"interpreterOidSymbol", metaOperator("interpreter", 2), false},
    // Arguments after the addressee and the sender are not read.
    {"createInterpreterMsg", metaOperator("create", 2), true},
    {"createInterpreterMsg", metaOperator("create", 3), true},
    {"createInterpreterMsg", metaOperator("create", 1), false},
    {"reducedTermMsg", metaOperator("reduced", 5), true},
    {"reducedTermMsg", metaOperator("reduced", 4), false},
    {"frewriteTermMsg", metaOperator("frewrite", 6), true},
    {"quitMsg", metaOperator("quit", 2), true},
    {"quitMsg", metaOperator("quit", 3), false},
    // Never read nor built.
    {"insertViewMsg", metaOperator("insertView", 0), true},
    {"continueMsg", metaOperator("continue", 7), true},
  };
  for (const Case& c : cases)
    {
      // Each case gets its own manager. On a shared one, the second create would be refused for
      // being another symbol and not for its arity.
      auto m = manager();
      EXPECT_EQ(m->attachOpHook(c.hook, c.op), c.binds) << c.hook << '/' << c.op->getArity();
    }
  // A bound hook takes only the same symbol again.
  auto m = manager();
  Symbol* bye = metaOperator("bye", 2);
  EXPECT_TRUE(m->attachOpHook("byeMsg", bye));
  EXPECT_TRUE(m->attachOpHook("byeMsg", bye));
  // bye2 has the right arity, so it is refused only because the hook already holds another symbol.
  EXPECT_FALSE(m->attachOpHook("byeMsg", metaOperator("bye2", 2)));
  // The id-hook has no data.
  EXPECT_TRUE(m->attachIdHook("InterpreterManagerSymbol", Vector<const char*>()));
  Vector<const char*> data;
  data.append("x");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(m->attachIdHook("InterpreterManagerSymbol", data));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("failed to attach id-hook"), std::string::npos);
}

TEST_F(InterpreterManagerSymbolTest, SharingTakesNoMetaLevelHooksAndNoTerms)
{
  MetaLevelOpSymbol owner(Token::encode("owner"), 2, Vector<int>());
  Symbol* x = metaOperator("x", 0);
  // Gives the owner a meta-level object for the manager to share.
  EXPECT_TRUE(owner.attachOpHook("ctorSymbol", x));
  auto m = manager();
  Symbol* quit = metaOperator("quit", 2);
  // Its own hooks make no meta-level object, so shareWith may follow them.
  EXPECT_TRUE(m->attachOpHook("quitMsg", quit));
  EXPECT_TRUE(m->attachOpHook("shareWith", &owner));
  testing::internal::CaptureStderr();
  // Even the very symbol that the owner has bound is refused, since a sharer keeps no meta-level
  // hooks of its own.
  EXPECT_FALSE(m->attachOpHook("ctorSymbol", x));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("failed to attach op-hook"), std::string::npos);
  // A refused term is deleted by the manager, silently.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(m->attachTermHook("trueTerm", a->createTerm(Vector<Term*>())));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // The owner goes first, and the manager fetches the shared object in its own pass; before that
  // its getMetaLevel does not return the partner's object.
  owner.postInterSymbolPass();
  m->postInterSymbolPass();
  EXPECT_EQ(m->getMetaLevel(), owner.getMetaLevel());
  Vector<const char*> purposes;
  Vector<Symbol*> symbols;
  m->listOpHooks(purposes, symbols);
  // ctorSymbol is bound in the owner and is not repeated here; the sharer lists its own quitMsg
  // and then shareWith.
  ASSERT_EQ(purposes.length(), 2);
  EXPECT_STREQ(purposes[0], "quitMsg");
  EXPECT_EQ(symbols[0], quit);
  EXPECT_STREQ(purposes[1], "shareWith");
  EXPECT_EQ(symbols[1], &owner);
  Vector<Term*> terms;
  m->listTermHooks(purposes, terms);
  EXPECT_TRUE(terms.empty());
}

TEST_F(InterpreterManagerSymbolTest, AnOwnedMetaLevelIsListedAfterTheOwnHooksAndCopied)
{
  auto m = manager();
  Symbol* x = metaOperator("x", 0);
  Symbol* y = metaOperator("y", 0);
  Symbol* bye = metaOperator("bye", 2);
  Symbol* oid = metaOperator("interpreter", 1);
  // Bound in another order than they are listed.
  EXPECT_TRUE(m->attachOpHook("byeMsg", bye));
  // This binding creates the manager's own meta-level object, which is why shareWith is refused
  // further down.
  EXPECT_TRUE(m->attachOpHook("ctorSymbol", x));
  EXPECT_TRUE(m->attachOpHook("interpreterOidSymbol", oid));
  EXPECT_TRUE(m->attachTermHook("trueTerm", a->createTerm(Vector<Term*>())));
  // shareWith comes too late once the object exists.
  MetaLevelOpSymbol owner(Token::encode("owner"), 2, Vector<int>());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(m->attachOpHook("shareWith", &owner));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("unrecognized symbol hook name"), std::string::npos);

  Vector<const char*> purposes;
  Vector<Symbol*> symbols;
  m->listOpHooks(purposes, symbols);
  // The listing follows a fixed order and not the order of binding: byeMsg was bound first but
  // comes after interpreterOidSymbol, and the meta-level hook comes last.
  ASSERT_EQ(purposes.length(), 3);
  EXPECT_STREQ(purposes[0], "interpreterOidSymbol");
  EXPECT_STREQ(purposes[1], "byeMsg");
  EXPECT_STREQ(purposes[2], "ctorSymbol");

  auto copy = manager();
  Symbol* bye2 = metaOperator("bye", 2);
  // The map has no entry for oid, so the copy must keep that symbol itself, while x and bye are
  // replaced by y and bye2.
  TableMap map;
  map.table[x] = y;
  map.table[bye] = bye2;
  copy->copyHooks(m.get(), &map);
  ASSERT_NE(copy->getMetaLevel(), nullptr);
  // The copy owns a separate object, so its ctorSymbol can be y while the original keeps x.
  EXPECT_NE(copy->getMetaLevel(), m->getMetaLevel());
  EXPECT_EQ(copy->getMetaLevel()->getSymbol(MetaLevel::SymbolHook::ctorSymbol), y);
  // Both vectors still hold the original's listing; they are emptied so that the indexes below
  // refer to the copy's hooks.
  purposes.contractTo(0);
  symbols.contractTo(0);
  copy->listOpHooks(purposes, symbols);
  ASSERT_EQ(symbols.length(), 3);
  EXPECT_EQ(symbols[0], oid);
  EXPECT_EQ(symbols[1], bye2);
  Vector<Term*> terms;
  Vector<const char*> termNames;
  copy->listTermHooks(termNames, terms);
  ASSERT_EQ(terms.length(), 1);
  EXPECT_STREQ(termNames[0], "trueTerm");
  EXPECT_NE(terms[0], nullptr);

  Vector<Vector<const char*>> data;
  EXPECT_TRUE(copy->listIdHooks(termNames, data));
  // Looks at the last entry because termNames already holds trueTerm from the listing of term
  // hooks.
  EXPECT_STREQ(termNames[termNames.length() - 1], "InterpreterManagerSymbol");
  EXPECT_TRUE(data[data.length() - 1].empty());
}

TEST_F(InterpreterManagerSymbolTest, ACopyOfASharerSharesTheTranslatedPartner)
{
  MetaLevelOpSymbol owner(Token::encode("owner"), 2, Vector<int>());
  MetaLevelOpSymbol ownerCopy(Token::encode("owner"), 2, Vector<int>());
  auto m = manager();
  EXPECT_TRUE(m->attachOpHook("shareWith", &owner));
  auto copy = manager();
  TableMap map;
  // Without this entry the copy would have no translated partner to point to.
  map.table[&owner] = &ownerCopy;
  copy->copyHooks(m.get(), &map);
  EXPECT_EQ(copy->getShareWith(), &ownerCopy);
  // Copying records the partner only. No postInterSymbolPass has run here, so no object has been
  // fetched yet.
  EXPECT_EQ(copy->getMetaLevel(), nullptr);
}
}  // namespace
