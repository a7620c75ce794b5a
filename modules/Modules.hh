// The module system's front door: pre-modules that the command grammar
// fills, the flattened modules they make with their imports, parameters,
// renamings and views, module expressions, the module cache and database,
// and the registry through which dependants hear of a module's end.
//
// Example (compiled by the front-door test):
//
//   SharedTokens::initialize();
//   VisibleModule* base = new VisibleModule(Token::encode("BASE"), MixfixModule::FUNCTIONAL_MODULE, nullptr);
//   VisibleModule* user = new VisibleModule(Token::encode("USER"), MixfixModule::FUNCTIONAL_MODULE, nullptr);
//   user->addImport(base, ImportModule::PROTECTING, LineNumber::AUTOMATIC);
//   for (VisibleModule* m : {base, user})
//     {
//       m->importSorts();
//       m->addSort(Token::encode(m == base ? "Nat" : "List"));
//       m->closeSortSet();
//       m->importOps();
//       m->closeSignature();
//       m->importFixUps();
//       m->closeFixUps();
//       m->closeOwnStatements();
//       m->resetImportPhase();
//     }
//   EXPECT_NE(user->findSort(Token::encode("Nat")), nullptr);
//   EXPECT_EQ(base->findSort(Token::encode("List")), nullptr);
//   base->destroyWithDependents();
//
// Public: PreModule, SyntacticPreModule (with SyntaxContainer, its base),
// ImportModule, VisibleModule, Renaming, View, ViewDatabase,
// ModuleExpression, ModuleCache, ModuleDatabase and Entity.
//
// Private to this folder: AttributeItems, AttributeLists, ImportTranslation,
// TermVariables.
#ifndef QUIVE_MODULES_MODULES_HH
#define QUIVE_MODULES_MODULES_HH

#include "modules/ModuleCache.hh"
#include "modules/ModuleDatabase.hh"
#include "modules/ModuleExpression.hh"
#include "modules/SyntacticPreModule.hh"
#include "modules/VisibleModule.hh"

#endif
