// The meta-level object's hooks: binding by name, listing in slot order,
// the term hooks and their dags, copying through a symbol map, and the
// check that the conversions can run.
#include "MetaModuleFixture.hh"
#include "core/Term.hh"

namespace
{
using MetaLevelTest = MetaModuleFixture;
using Hook = MetaLevel::SymbolHook;

// Makes a new term on every call, so two calls for one symbol give equal but separate terms. The
// symbol must take no arguments. The caller owns the term until a hook takes it.
Term*
constantTerm(Symbol* symbol)
{
  return symbol->createTerm(Vector<Term*>());
}

// The hooks are bound in the order printOptionSetSymbol, qidSymbol, opRenamingSymbol2 but listed
// with qidSymbol first and printOptionSetSymbol last, so the order of binding leaves no trace.
// Slots without a symbol are left out of the list.
TEST_F(MetaLevelTest, ListsOnlyTheBoundHooksInSlotOrder)
{
  MetaLevel meta;
  Vector<const char*> names;
  Vector<Symbol*> symbols;
  meta.listSymbolHooks(names, symbols);
  EXPECT_TRUE(names.empty());

  Symbol* x = metaOperator("x", 0);
  Symbol* y = metaOperator("y", 0);
  Symbol* z = metaOperator("z", 0);
  EXPECT_TRUE(meta.bindSymbolHook("printOptionSetSymbol", x));
  EXPECT_TRUE(meta.bindSymbolHook("qidSymbol", y));
  EXPECT_TRUE(meta.bindSymbolHook("opRenamingSymbol2", z));
  meta.listSymbolHooks(names, symbols);
  ASSERT_EQ(names.length(), 3);
  EXPECT_STREQ(names[0], "qidSymbol");
  EXPECT_STREQ(names[1], "opRenamingSymbol2");
  EXPECT_STREQ(names[2], "printOptionSetSymbol");
  EXPECT_EQ(symbols[0], y);
  EXPECT_EQ(symbols[1], z);
  EXPECT_EQ(symbols[2], x);
}

// One symbol is enough for all slots: slot i is still empty when its turn comes, so a name that
// led elsewhere would leave it null and fail in that round.
TEST_F(MetaLevelTest, EveryHookNameBindsItsOwnSlot)
{
  MetaLevel meta;
  Symbol* x = metaOperator("x", 0);
  for (int i = 0; i < MetaLevel::NR_SYMBOL_HOOKS; ++i)
    {
      Hook hook = static_cast<Hook>(i);
      ASSERT_TRUE(meta.bindSymbolHook(MetaLevel::hookName(hook), x)) << i;
      EXPECT_EQ(meta.getSymbol(hook), x);
    }
  // The loop would also pass if two names were swapped for binding and look-up alike; these fixed
  // names tie the words to their slots.
  EXPECT_STREQ(MetaLevel::hookName(Hook::qidSymbol), "qidSymbol");
  EXPECT_STREQ(MetaLevel::hookName(Hook::printOptionSetSymbol), "printOptionSetSymbol");
}

// Symbol hooks are replaced without complaint, unlike term hooks, where a different second term is
// refused.
TEST_F(MetaLevelTest, ASecondBindingReplacesTheFirst)
{
  MetaLevel meta;
  Symbol* x = metaOperator("x", 0);
  Symbol* y = metaOperator("y", 0);
  EXPECT_TRUE(meta.bindSymbolHook("holeSymbol", x));
  EXPECT_TRUE(meta.bindSymbolHook("holeSymbol", y));
  EXPECT_EQ(meta.getSymbol(Hook::holeSymbol), y);
}

TEST_F(MetaLevelTest, UnknownHookNamesAreRefusedWithAWarning)
{
  MetaLevel meta;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(meta.bindSymbolHook("shareWith", metaOperator("x", 0)));
  // Under an unknown name the term is not taken over, so the test still owns it and destroys it
  // below. This differs from a known hook that refuses a second term, where the meta-level object
  // deletes it.
  Term* t = constantTerm(a);
  EXPECT_FALSE(meta.bindTermHook("maybeTerm", t));
  std::string err = testing::internal::GetCapturedStderr();
  t->deepSelfDestruct();
  EXPECT_NE(err.find("unrecognized symbol hook name"), std::string::npos);
  EXPECT_NE(err.find("shareWith"), std::string::npos);
  EXPECT_NE(err.find("unrecognized term hook name"), std::string::npos);
  EXPECT_NE(err.find("maybeTerm"), std::string::npos);
}

// Equality is judged by the content of the terms: the second term for a is another object and is
// accepted, the one for b is refused. The test destroys none of them, since a known term hook
// takes each term whatever it answers.
TEST_F(MetaLevelTest, ASecondTermHookMustEqualTheFirst)
{
  MetaLevel meta;
  EXPECT_TRUE(meta.bindTermHook("trueTerm", constantTerm(a)));
  EXPECT_TRUE(meta.bindTermHook("trueTerm", constantTerm(a)));
  EXPECT_FALSE(meta.bindTermHook("trueTerm", constantTerm(b)));
  EXPECT_EQ(meta.getTrueTerm()->symbol(), a);
  // Binding one truth value leaves the other unset.
  EXPECT_EQ(meta.getFalseTerm(), nullptr);

  Vector<const char*> names;
  Vector<Term*> terms;
  EXPECT_TRUE(meta.bindTermHook("falseTerm", constantTerm(b)));
  meta.listTermHooks(names, terms);
  ASSERT_EQ(names.length(), 2);
  EXPECT_STREQ(names[0], "trueTerm");
  EXPECT_STREQ(names[1], "falseTerm");
  EXPECT_EQ(terms[1]->symbol(), b);
}

TEST_F(MetaLevelTest, TruthValuesKeepTheirDagUntilReset)
{
  MetaLevel meta;
  meta.bindTermHook("trueTerm", constantTerm(a));
  meta.bindTermHook("falseTerm", constantTerm(b));
  // The pass comes after both terms are bound and before the first dag is asked for.
  meta.postInterSymbolPass();
  DagNode* yes = meta.upBool(true);
  EXPECT_EQ(yes->symbol(), a);
  // The second call must return the very same node, not just an equal one.
  EXPECT_EQ(meta.upBool(true), yes);
  EXPECT_EQ(meta.upBool(false)->symbol(), b);
  // After a reset the next call builds a new node from the term, which itself stays bound.
  meta.reset();
  DagNode* again = meta.upBool(true);
  EXPECT_NE(again, yes);
  EXPECT_EQ(again->symbol(), a);
}

// With a null map the symbol pointers are carried over as they are and unbound slots stay null.
// The term is duplicated, so that each object has one of its own to delete.
TEST_F(MetaLevelTest, ACopyWithoutMapKeepsTheSymbolsAndCopiesTheTerms)
{
  MetaLevel meta;
  Symbol* x = metaOperator("x", 0);
  meta.bindSymbolHook("ctorSymbol", x);
  meta.bindTermHook("trueTerm", constantTerm(a));
  MetaLevel copy(meta, nullptr);
  EXPECT_EQ(copy.getSymbol(Hook::ctorSymbol), x);
  EXPECT_EQ(copy.getSymbol(Hook::assocSymbol), nullptr);
  ASSERT_NE(copy.getTrueTerm(), nullptr);
  EXPECT_NE(copy.getTrueTerm(), meta.getTrueTerm());
  EXPECT_EQ(copy.getTrueTerm()->symbol(), a);
  EXPECT_EQ(copy.getFalseTerm(), nullptr);
}

// The table holds only x, which becomes y. The symbol y is not in it and stays itself, so both
// slots of the copy end up with y.
TEST_F(MetaLevelTest, ACopyThroughAMapTranslatesTheSymbols)
{
  MetaLevel meta;
  Symbol* x = metaOperator("x", 0);
  Symbol* y = metaOperator("y", 0);
  meta.bindSymbolHook("ctorSymbol", x);
  meta.bindSymbolHook("iterSymbol", y);
  TableMap map;
  map.table[x] = y;
  MetaLevel copy(meta, &map);
  EXPECT_EQ(copy.getSymbol(Hook::ctorSymbol), y);
  EXPECT_EQ(copy.getSymbol(Hook::iterSymbol), y);
}

// The check returns the name of the first hook that fails and puts the reason in problem. Each
// step below repairs one failure and expects the next: unbound, then bound to a symbol of the
// wrong class, then a later hook.
TEST_F(MetaLevelTest, TheCheckNamesTheFirstMissingHook)
{
  MetaLevel meta;
  const char* problem;
  EXPECT_STREQ(meta.checkHooks(problem), "qidSymbol");
  EXPECT_STREQ(problem, "is not bound");
  Symbol* x = metaOperator("x", 0);
  for (int i = 0; i < MetaLevel::NR_SYMBOL_HOOKS; ++i)
    meta.bindSymbolHook(MetaLevel::hookName(static_cast<MetaLevel::SymbolHook>(i)), x);
  // Quoted identifiers, naturals and strings need their built-in classes.
  EXPECT_STREQ(meta.checkHooks(problem), "qidSymbol");
  EXPECT_STREQ(problem, "is not a quoted identifier symbol");
  QuotedIdentifierSymbol q(Token::encode("<Qids>"));
  meta.bindSymbolHook("qidSymbol", &q);
  // With qidSymbol in order the check moves on to succSymbol, which still holds the free symbol x.
  EXPECT_STREQ(meta.checkHooks(problem), "succSymbol");
}

// Going up, a lone comma gains a backquote, and coming down loses it again. A longer name that
// starts with a backquote, such as `(x, passes both ways unchanged.
TEST_F(MetaLevelTest, BackquotedCharactersComeDownAlone)
{
  MetaLevel meta;
  bindTermHooks(meta);
  PointerMap qidMap(8);
  int code;
  ASSERT_TRUE(meta.downQid(meta.upQid(Token::encode(","), qidMap), code));
  EXPECT_STREQ(Token::name(code), ",");
  ASSERT_TRUE(meta.downQid(meta.upQid(Token::encode("`(x"), qidMap), code));
  EXPECT_STREQ(Token::name(code), "`(x");
  // The constant a is a free symbol's node and not a quoted identifier, so there is no name to
  // bring down.
  EXPECT_FALSE(meta.downQid(apply(a, {}), code));
}
}  // namespace
