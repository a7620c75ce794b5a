// The meta-level's front door: terms, modules and views represented as
// terms of the prelude's meta-signature, and the descent operations that
// move them between the object level and the meta-level.
//
// MetaLevelOpSymbol is the class of the descent operators ("special
// (id-hook MetaLevelOpSymbol (metaUpModule) ...)"); one of them binds the
// meta-signature's operators by their op-hook names into a MetaLevel and
// the others share it (op-hook shareWith). MetaLevel holds those operators
// and the conversions, up and down; a meta-module comes down into a
// MetaModule, and MetaLevel keeps the latest ones in its MetaModuleCache.
// The descent operations that read the interpreter's stored modules and
// views, and the meta-modules that name them, reach its databases through
// the function that the start-up registration installs
// (MetaLevel::installMainDatabase).
// InterpreterManagerSymbol is the class of the manager of nested
// interpreters ("special (id-hook InterpreterManagerSymbol ...)"), which
// makes and deletes them through the functions the registration installs
// (InterpreterManagerSymbol::installInterpreterFactory) and keeps the
// modules they are sent as MetaPreModules.
//
// Example (compiled by the front-door test):
//
//   MetaLevelOpSymbol up(Token::encode("metaUpTerm"), 1, Vector<int>());
//   Vector<const char*> data;
//   data.append("metaUpTerm");
//   EXPECT_TRUE(up.attachIdHook("MetaLevelOpSymbol", data));
//   EXPECT_STREQ(up.getDescentName(), "metaUpTerm");
//   MetaLevel meta;
//   EXPECT_TRUE(meta.bindSymbolHook("metaTermSymbol", &up));
//   Vector<const char*> names;
//   Vector<Symbol*> symbols;
//   meta.listSymbolHooks(names, symbols);
//   EXPECT_EQ(names.length(), 1);
//   EXPECT_STREQ(names[0], "metaTermSymbol");
//   EXPECT_EQ(meta.getSymbol(MetaLevel::SymbolHook::metaTermSymbol), &up);
//   EXPECT_EQ(MetaLevel::NR_SYMBOL_HOOKS, 138);
//
// Public: MetaLevel, MetaLevelOpSymbol, MetaModule, MetaModuleCache,
// MetaLevelHolder, InterpreterManagerSymbol, MetaPreModule.
//
// Private to this folder: none.
#ifndef QUIVE_META_META_HH
#define QUIVE_META_META_HH

#include "meta/InterpreterManagerSymbol.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaLevelOpSymbol.hh"
#include "meta/MetaModule.hh"
#include "meta/MetaModuleCache.hh"
#include "meta/MetaPreModule.hh"

#endif
