// Moving down meta-modules: header and parameters, imports and module
// expressions, sorts and subsorts, statements; the operator declarations
// are in MetaLevelDownOpDecl.cc.
//
// A meta-module comes down through the stages of a module read from
// text: its imports are evaluated in the owner's databases, its own items
// are added between the import stages, and the module is closed stage by
// stage. Any failure discards the half-built module.
#include "meta/MetaLevel.hh"

#include <string>

#include "builtins/SuccSymbol.hh"
#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/Equation.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "meta/MetaModule.hh"
#include "modules/ModuleCache.hh"
#include "modules/ModuleDatabase.hh"
#include "modules/PreModule.hh"
#include "modules/Renaming.hh"
#include "modules/View.hh"
#include "modules/ViewDatabase.hh"
#include "modules/VisibleModule.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// Wraps a name code as a token placed at LineNumber::METALEVEL, because the module and renaming
// calls used below take tokens, as if the names had been read from text.
Token
metaToken(int code)
{
  Token t;
  t.tokenize(code, LineNumber::METALEVEL);
  return t;
}

// The modules nobody uses any more leave the caches of the databases the
// descent used.
void
purgeCaches(ModuleDatabase* owner, ModuleDatabase* main)
{
  owner->getModuleCache().purgeUnusedModules();
  // The main database may be null when the caller gave an owner of its own, and when it is the
  // owner a second purge would only repeat the first.
  if (main != nullptr && main != owner)
    main->getModuleCache().purgeUnusedModules();
}
}  // namespace

// Returns the module for the term, or null on failure. The stages run in a fixed order, each one
// guarded by `ok`, so the first failure skips the later ones and lands in the common discard at
// the end. The arguments of the term are, from 0: header, imports, sorts, subsorts, operators,
// membership axioms, equations and, for system modules and theories, rules.
MetaModule*
MetaLevel::downModule(DagNode* metaModule, bool cache, ModuleDatabase* owner)
{
  ModuleDatabase* main = mainDatabase();
  if (owner == nullptr)
    owner = main;
  if (owner == nullptr)
    return nullptr;
  // Modules of another database never meet those of the main one.
  bool shared = owner == main;
  // The lookup does not depend on `cache`: a caller that passes false can still be handed a module
  // cached earlier, and is only spared the insertion of a new one.
  if (shared)
    {
      if (MetaModule* m = moduleCache.find(metaModule))
        return m;
    }
  int moduleType;
  Symbol* s = metaModule->symbol();
  if (s == getSymbol(SymbolHook::fmodSymbol))
    moduleType = MixfixModule::FUNCTIONAL_MODULE;
  else if (s == getSymbol(SymbolHook::modSymbol))
    moduleType = MixfixModule::SYSTEM_MODULE;
  else if (s == getSymbol(SymbolHook::fthSymbol))
    moduleType = MixfixModule::FUNCTIONAL_THEORY;
  else if (s == getSymbol(SymbolHook::thSymbol))
    moduleType = MixfixModule::SYSTEM_THEORY;
  else
    return nullptr;
  int name;
  DagNode* parameterDecls;
  // The header is read before the module is allocated, so a bad one needs no discard.
  if (!downHeader(argument(metaModule, 0), name, parameterDecls))
    return nullptr;

  // The module gets a pointer to the cache only if it is going to be inserted there; one built for
  // another owner gets null whatever the caller asked for.
  cache = cache && shared;
  MetaModule* m = new MetaModule(name, moduleType, cache ? &moduleCache : nullptr, owner);
  // Parameters come down before imports because an import such as M{X} may name a parameter of
  // this module, which downModuleExpression looks up with findParameterIndex.
  bool ok = downParameterDeclList(parameterDecls, m) && downImports(argument(metaModule, 1), m);
  if (ok)
    {
      // Imported sorts go in first, so that downSort notices a redeclaration of one of them and a
      // subsort declaration can mention them.
      m->importSorts();
      ok = downSorts(argument(metaModule, 2), m) && downSubsorts(argument(metaModule, 3), m);
    }
  if (ok)
    {
      // No sort or subsort is added after this point. The step hands back no result that is looked
      // at, so trouble is read from isBad(), which also catches a bad parameter marked by
      // downParameterDecl.
      m->closeSortSet();
      ok = !m->isBad();
    }
  if (ok)
    {
      m->importOps();
      // Identities, hooks and bubble operators are only queued here by addComplexSymbol, since
      // they may mention operators that come later in the same set.
      ok = downOpDecls(argument(metaModule, 4), m) && !m->isBad();
    }
  if (ok)
    {
      // With all operators declared and the signature closed, the queued identities and hooks can
      // be parsed as terms and looked up as operators. Running the fix-ups earlier would miss
      // operators not yet declared.
      m->closeSignature();
      m->importFixUps();
      ok = fixUpComplexSymbols(m) && !m->isBad();
    }
  if (ok)
    {
      m->closeFixUps();
      // Statements need the finished signature for their terms. Argument 7 is touched only if the
      // type has the SYSTEM bit, so a functional module or theory is never asked for rules.
      ok = downMembAxs(argument(metaModule, 5), m) && downEquations(argument(metaModule, 6), m) &&
           ((moduleType & MixfixModule::SYSTEM) == 0 || downRules(argument(metaModule, 7), m));
    }
  if (ok)
    {
      // The module's own statements are closed before the imported ones join them, and the theory
      // is closed only if that import left the module usable.
      m->closeOwnStatements();
      m->importStatements();
      ok = !m->isBad();
      if (ok)
        m->closeTheory();
    }
  // Done on success and on failure alike, and before a failed module is discarded.
  m->resetImportPhase();
  if (!ok)
    {
      // The purge follows the discard, so that modules which lose their last user with this one
      // can leave the caches as well.
      m->discard();
      purgeCaches(owner, main);
      return nullptr;
    }
  // Only a module that passed every stage is inserted, so the cache never holds a half-built one.
  if (cache)
    moduleCache.insert(metaModule, m);
  purgeCaches(owner, main);
  return m;
}

// A header is either a bare quoted identifier or a header term with a name and a parameter list.
// The bare form leaves parameterDecls null, which downParameterDeclList takes to mean no
// parameters.
bool
MetaLevel::downHeader(DagNode* metaHeader, int& name, DagNode*& parameterDecls) const
{
  parameterDecls = nullptr;
  if (isHook(metaHeader, SymbolHook::headerSymbol))
    {
      parameterDecls = argument(metaHeader, 1);
      return downQid(argument(metaHeader, 0), name);
    }
  return downQid(metaHeader, name);
}

bool
MetaLevel::downParameterDeclList(DagNode* metaList, MetaModule* module)
{
  if (metaList == nullptr)
    return true;
  // A theory cannot take parameters, so a parameter list in its header fails the descent.
  if ((module->getModuleType() & MixfixModule::THEORY) != 0)
    return false;
  return downEach(metaList, SymbolHook::parameterDeclListSymbol, [&](DagNode* d) { return downParameterDecl(d, module); });
}

bool
MetaLevel::downParameterDecl(DagNode* metaDecl, MetaModule* module)
{
  int name;
  ImportModule* theory;
  // The order of the tests matters: `theory` has a value only once downModuleExpression has
  // succeeded, so its type is examined last. A parameter must range over a theory; an ordinary
  // module is refused.
  if (!isHook(metaDecl, SymbolHook::parameterDeclSymbol) || !downQid(argument(metaDecl, 0), name) ||
      !downModuleExpression(argument(metaDecl, 1), module, theory) ||
      (theory->getModuleType() & MixfixModule::THEORY) == 0)
    return false;
  // The parameter gets a copy of the theory under its own name, so two parameters over one theory
  // stay apart. The shared original is still reachable through getBaseModule(), which the
  // instantiation check compares.
  ImportModule* copy = module->getOwner()->getModuleCache().cacheParameterCopy(name, theory);
  // A module with a bad parameter cannot be used.
  if (copy->isBad())
    module->markAsBad();
  // A bad copy is added too. The descent does not stop here but at the next isBad() test in
  // downModule.
  module->addParameter(metaToken(name), copy);
  return true;
}

bool
MetaLevel::downImports(DagNode* metaImports, MetaModule* module)
{
  return downEach(metaImports, SymbolHook::nilImportListSymbol, SymbolHook::importListSymbol, [&](DagNode* d) { return downImport(d, module); });
}

bool
MetaLevel::downImport(DagNode* metaImport, MetaModule* module)
{
  ImportModule::ImportMode mode;
  if (isHook(metaImport, SymbolHook::protectingSymbol))
    mode = ImportModule::PROTECTING;
  else if (isHook(metaImport, SymbolHook::extendingSymbol))
    mode = ImportModule::EXTENDING;
  else if (isHook(metaImport, SymbolHook::includingSymbol))
    mode = ImportModule::INCLUDING;
  else
    return false;
  ImportModule* imported;
  if (!downModuleExpression(argument(metaImport, 0), module, imported))
    return false;
  // A parameterized module may be imported only once its parameters are bound: one with two
  // unbound parameters fails here, while one with no parameters passes on the first test.
  if (imported->getNrParameters() > 0 && !imported->parametersBound())
    return false;
  module->addImport(imported, mode, LineNumber::METALEVEL);
  return true;
}

// Evaluates a module expression recursively: a name, a sum, a renaming or an instantiation, with
// the inner expressions evaluated first. `enclosing` supplies both the owner's database and the
// parameters that arguments may name. `result` has a meaning only when true is returned.
bool
MetaLevel::downModuleExpression(DagNode* metaExpression, MetaModule* enclosing, ImportModule*& result)
{
  ModuleDatabase* owner = enclosing->getOwner();
  int name;
  // Any quoted identifier is a module name. If this test fails, the term may still be one of the
  // operator forms below.
  if (downQid(metaExpression, name))
    {
      PreModule* preModule = owner->getModule(name);
      if (preModule == nullptr)
        {
          IssueAdvisory(LineNumber(LineNumber::METALEVEL)
                        << ": module " << quoted(Token::name(name)) << " does not exist.");
          return false;
        }
      // A module still being built, or one whose module cannot be had
      // again, is as unusable as a bad one.
      ImportModule* module = preModule->getFlatSignature();
      if (module == nullptr || module->isBad())
        {
          IssueAdvisory(LineNumber(LineNumber::METALEVEL)
                        << ": unable to use module " << quoted(Token::name(name)) << " due to unpatchable errors.");
          return false;
        }
      result = module;
      return true;
    }
  if (isHook(metaExpression, SymbolHook::sumSymbol))
    {
      Vector<DagNode*> elements;
      argumentsOf(metaExpression, elements);
      Vector<ImportModule*> summands;
      for (DagNode* d : elements)
        {
          ImportModule* summand;
          // A summand with parameters is refused even if they are bound, which is stricter than
          // the rule in downImport.
          if (!downModuleExpression(d, enclosing, summand) || summand->getNrParameters() > 0)
            return false;
          summands.append(summand);
        }
      result = owner->getModuleCache().cacheSummation(summands);
      return result != nullptr;
    }
  if (isHook(metaExpression, SymbolHook::renamingSymbol))
    {
      Renaming renaming;
      ImportModule* module;
      // The renaming is decoded first, so a malformed one fails before the inner expression is
      // evaluated and copies are cached for it.
      if (!downRenaming(argument(metaExpression, 1), &renaming) ||
          !downModuleExpression(argument(metaExpression, 0), enclosing, module))
        return false;
      result = owner->getModuleCache().cacheRenamedCopy(module, &renaming);
      return result != nullptr;
    }
  if (isHook(metaExpression, SymbolHook::instantiationSymbol))
    {
      Vector<Token> arguments;
      ImportModule* module;
      if (!downInstantiationArguments(argument(metaExpression, 1), arguments) ||
          !downModuleExpression(argument(metaExpression, 0), enclosing, module))
        return false;
      int nrParameters = module->getNrParameters();
      // One argument per parameter: one argument for a module with two parameters fails, and so
      // does one argument for a module with none.
      if (arguments.length() != nrParameters)
        return false;
      // The two vectors run in parallel, and each position fills just one of them. For M{X, V},
      // with X a parameter of the enclosing module and V a view, views becomes {null, V} and
      // parameterArgs becomes {code of X, 0}.
      Vector<View*> views(nrParameters);
      Vector<int> parameterArgs(nrParameters);
      bool usesParameter = false;
      bool usesTheoryView = false;
      for (int i = 0; i < nrParameters; ++i)
        {
          views[i] = nullptr;
          parameterArgs[i] = 0;
          int argumentName = arguments[i].getCode();
          // Parameter theories are copies made for their parameter; the
          // theory they copy is what an argument must match.
          const ImportModule* required = module->getParameterTheory(i)->getBaseModule();
          // Parameters are tried before views, so a parameter of the enclosing module hides a view
          // of the same name.
          int index = enclosing->findParameterIndex(argumentName);
          if (index != -1)
            {
              // Theories are compared as objects, not by content: both parameters must have been
              // copied from the very same theory module.
              if (enclosing->getParameterTheory(index)->getBaseModule() != required)
                return false;
              parameterArgs[i] = argumentName;
              usesParameter = true;
              continue;
            }
          View* view = owner->getViewDatabase().getView(argumentName);
          // The view is evaluated before its source theory and target are asked for; one that
          // cannot be evaluated is rejected like one that does not exist.
          if (view == nullptr || !view->evaluate() || view->getFromTheory() != required)
            return false;
          views[i] = view;
          if ((view->getTarget()->getModuleType() & MixfixModule::THEORY) != 0)
            usesTheoryView = true;
        }
      // Parameters may be mixed with views into modules, and views into theories may stand beside
      // each other or beside views into modules, but a parameter and a view into a theory cannot
      // be used in one instantiation.
      if (usesParameter && usesTheoryView)
        return false;
      result = owner->getModuleCache().cacheInstantiation(module, views, parameterArgs);
      return result != nullptr;
    }
  return false;
}

// A single argument comes as a bare name, without the list symbol around it, so it is put in a
// list of one. An argument that is not a quoted identifier fails the whole list.
bool
MetaLevel::downInstantiationArguments(DagNode* metaArguments, Vector<Token>& arguments) const
{
  arguments.contractTo(0);
  Vector<DagNode*> elements;
  if (isHook(metaArguments, SymbolHook::metaArgSymbol))
    argumentsOf(metaArguments, elements);
  else
    elements.append(metaArguments);
  for (DagNode* d : elements)
    {
      int name;
      if (!downQid(d, name))
        return false;
      arguments.append(metaToken(name));
    }
  return true;
}

bool
MetaLevel::downRenaming(DagNode* metaRenaming, Renaming* renaming)
{
  return downEach(metaRenaming, SymbolHook::renamingSetSymbol, [&](DagNode* d) { return downRenamingItem(d, renaming); });
}

// addType, setPrec, setGather and setFormat name no operator, so they must follow the addOpMapping
// call they belong to. That is why each item is finished before the next begins.
bool
MetaLevel::downRenamingItem(DagNode* metaItem, Renaming* renaming)
{
  int from;
  int to;
  if (isHook(metaItem, SymbolHook::sortRenamingSymbol) || isHook(metaItem, SymbolHook::labelRenamingSymbol))
    {
      if (!downQid(argument(metaItem, 0), from) || !downQid(argument(metaItem, 1), to))
        return false;
      if (isHook(metaItem, SymbolHook::sortRenamingSymbol))
        renaming->addSortMapping(metaToken(from), metaToken(to));
      else
        renaming->addLabelMapping(metaToken(from), metaToken(to));
      return true;
    }
  // Operator names are kept as the module keeps them, as in meta-terms.
  if (isHook(metaItem, SymbolHook::opRenamingSymbol))
    {
      if (!downOpName(argument(metaItem, 0), from) || !downOpName(argument(metaItem, 1), to))
        return false;
      renaming->addOpMapping(from);
      renaming->addOpTarget(to);
      return downRenamingAttrSet(argument(metaItem, 2), renaming);
    }
  if (isHook(metaItem, SymbolHook::opRenamingSymbol2))
    {
      // In the form with types the target is argument 3, because the domain and range take 1 and
      // 2. The types are added domain first, so for f : A B -> C the renaming receives A, B, C,
      // with the range last.
      if (!downOpName(argument(metaItem, 0), from) || !downOpName(argument(metaItem, 3), to))
        return false;
      renaming->addOpMapping(from);
      renaming->addOpTarget(to);
      return downRenamingTypeList(argument(metaItem, 1), renaming) &&
             downRenamingType(argument(metaItem, 2), renaming) && downRenamingAttrSet(argument(metaItem, 4), renaming);
    }
  return false;
}

bool
MetaLevel::downRenamingTypeList(DagNode* metaList, Renaming* renaming)
{
  return downEach(metaList, SymbolHook::nilQidListSymbol, SymbolHook::qidListSymbol, [&](DagNode* d) { return downRenamingType(d, renaming); });
}

// No module is at hand to look the type up in, so it is judged by the form of its name alone. A
// kind of sorts A and B is recorded as two tokens with the flag true, a sort A as one token with
// the flag false.
bool
MetaLevel::downRenamingType(DagNode* metaType, Renaming* renaming)
{
  int code;
  if (!downQid(metaType, code))
    return false;
  int property = Token::auxProperty(code);
  Vector<Token> tokens;
  if (property == Token::AUX_KIND)
    {
      Vector<int> names;
      Token::splitKind(code, names);
      for (int n : names)
        tokens.append(metaToken(n));
      renaming->addType(true, tokens);
      return true;
    }
  if (property == Token::AUX_SORT || property == Token::AUX_PARAMETERIZED_SORT)
    {
      tokens.append(metaToken(code));
      renaming->addType(false, tokens);
      return true;
    }
  IssueAdvisory("expected sort or kind, not " << quoted(Token::name(code)) << " in operator renaming.");
  return false;
}

bool
MetaLevel::downRenamingAttrSet(DagNode* metaAttributes, Renaming* renaming)
{
  return downEach(metaAttributes, SymbolHook::emptyAttrSetSymbol, SymbolHook::attrSetSymbol, [&](DagNode* d) { return downRenamingAttr(d, renaming); });
}

bool
MetaLevel::downRenamingAttr(DagNode* metaAttribute, Renaming* renaming)
{
  if (isHook(metaAttribute, SymbolHook::precSymbol))
    {
      int prec;
      if (!getSuccSymbol()->naturalOfDagAsInt(argument(metaAttribute, 0), prec))
        return false;
      // The renaming takes a precedence as a token, so the number is written out again: 41 becomes
      // the token for the text "41".
      renaming->setPrec(metaToken(Token::encode(std::to_string(prec).c_str())));
      return true;
    }
  bool gather = isHook(metaAttribute, SymbolHook::gatherSymbol);
  if (gather || isHook(metaAttribute, SymbolHook::formatSymbol))
    {
      Vector<int> codes;
      if (!downQidList(argument(metaAttribute, 0), codes))
        return false;
      Vector<Token> tokens;
      for (int c : codes)
        tokens.append(metaToken(c));
      if (gather)
        renaming->setGather(tokens);
      else
        renaming->setFormat(tokens);
      return true;
    }
  return false;
}

bool
MetaLevel::downSorts(DagNode* metaSorts, MetaModule* module)
{
  return downEach(metaSorts, SymbolHook::emptySortSetSymbol, SymbolHook::sortSetSymbol, [&](DagNode* d) { return downSort(d, module); });
}

bool
MetaLevel::downSort(DagNode* metaSort, MetaModule* module)
{
  int name;
  if (!downQid(metaSort, name))
    return false;
  // A sort that exists already, own or imported, only draws an advisory; the existing one is kept
  // and the descent goes on.
  if (module->findSort(name) != nullptr)
    {
      IssueAdvisory("redeclaration of sort " << quoted(Token::name(name)) << " in meta-module "
                                             << quoted(nameOf(module)) << '.');
      return true;
    }
  module->addSort(name)->setLineNumber(LineNumber::METALEVEL);
  return true;
}

bool
MetaLevel::downSubsorts(DagNode* metaSubsorts, MetaModule* module)
{
  return downEach(metaSubsorts, SymbolHook::emptySubsortDeclSetSymbol, SymbolHook::subsortDeclSetSymbol, [&](DagNode* d) { return downSubsort(d, module); });
}

bool
MetaLevel::downSubsort(DagNode* metaSubsort, MetaModule* module)
{
  Sort* smaller;
  Sort* larger;
  // Both sorts must exist by now, hence downSorts runs before downSubsorts. For A < B argument 0
  // is A and argument 1 is B, and it is B that records A.
  if (!isHook(metaSubsort, SymbolHook::subsortSymbol) || !downSimpleSort(argument(metaSubsort, 0), module, smaller) ||
      !downSimpleSort(argument(metaSubsort, 1), module, larger))
    return false;
  larger->insertSubsort(smaller);
  return true;
}

bool
MetaLevel::downStatementAttrSet(DagNode* metaAttributes, MetaModule* module, StatementAttributes& attributes)
{
  return downEach(metaAttributes, SymbolHook::emptyAttrSetSymbol, SymbolHook::attrSetSymbol, [&](DagNode* d) { return downStatementAttr(d, module, attributes); });
}

// Accepts the attributes of all three statement kinds. Whether a flag has an effect is up to the
// caller: owise and variant, for example, are read only by downEquation.
bool
MetaLevel::downStatementAttr(DagNode* metaAttribute, MetaModule* module, StatementAttributes& attributes)
{
  if (isHook(metaAttribute, SymbolHook::labelSymbol))
    return downQid(argument(metaAttribute, 0), attributes.label);
  if (isHook(metaAttribute, SymbolHook::metadataSymbol))
    return downMetadata(argument(metaAttribute, 0), attributes.metadata);
  if (isHook(metaAttribute, SymbolHook::owiseSymbol))
    attributes.flags |= StatementAttributes::OWISE;
  else if (isHook(metaAttribute, SymbolHook::variantAttrSymbol))
    attributes.flags |= StatementAttributes::VARIANT;
  else if (isHook(metaAttribute, SymbolHook::nonexecSymbol))
    attributes.flags |= StatementAttributes::NONEXEC;
  else if (isHook(metaAttribute, SymbolHook::printSymbol))
    {
      // A second print attribute is refused because downPrintItems appends, and the items of both
      // would run together. The flag is set before the items are read, so an empty print list
      // still counts as one.
      if (attributes.flags & StatementAttributes::PRINT)
        return false;
      attributes.flags |= StatementAttributes::PRINT;
      return downPrintItems(argument(metaAttribute, 0), module, attributes);
    }
  else
    return false;
  return true;
}

bool
MetaLevel::downPrintItems(DagNode* metaItems, MetaModule* module, StatementAttributes& attributes)
{
  return downEach(metaItems, SymbolHook::nilQidListSymbol, SymbolHook::qidListSymbol, [&](DagNode* d) { return downPrintItem(d, module, attributes); });
}

// A print item is a string literal or a variable with its type. The two vectors grow together, a
// null sort marking a string: "n = " followed by N:Nat gives names {"n = ", N} and sorts {null,
// Nat}.
bool
MetaLevel::downPrintItem(DagNode* metaItem, MetaModule* module, StatementAttributes& attributes)
{
  int code;
  if (!downOpName(metaItem, code))
    return false;
  if (Token::specialProperty(code) == Token::STRING_LITERAL)
    {
      attributes.printNames.append(code);
      attributes.printSorts.append(nullptr);
      return true;
    }
  int name;
  int type;
  Sort* sort;
  // The name must have the form of a variable and split into a name and a type; a type of -1 means
  // the type part is absent, and must be ruled out before downTypeName sees it.
  if (Token::auxProperty(code) != Token::AUX_VARIABLE || !Token::split(code, name, type) || type == -1 ||
      !downTypeName(type, module, sort))
    return false;
  attributes.printNames.append(name);
  attributes.printSorts.append(sort);
  return true;
}

// The module keeps these under the statement's kind and address, so the callers pass the very
// object they have just inserted. A metadata code of -1 means there is none.
void
MetaLevel::recordStatementAttributes(MetaModule* module,
                                     int itemType,
                                     const PreEquation* statement,
                                     const StatementAttributes& attributes)
{
  if (attributes.metadata != -1)
    module->insertMetadata(itemType, statement, attributes.metadata);
  if (attributes.flags & StatementAttributes::PRINT)
    module->insertPrintAttribute(itemType, statement, attributes.printNames, attributes.printSorts);
}

bool
MetaLevel::downMembAxs(DagNode* metaMbs, MetaModule* module)
{
  return downEach(metaMbs, SymbolHook::emptyMembAxSetSymbol, SymbolHook::membAxSetSymbol, [&](DagNode* d) { return downMembAx(d, module); });
}

bool
MetaLevel::downMembAx(DagNode* metaMb, MetaModule* module)
{
  bool conditional = isHook(metaMb, SymbolHook::cmbSymbol);
  if (!conditional && !isHook(metaMb, SymbolHook::mbSymbol))
    return false;
  StatementAttributes attributes;
  // The condition, if there is one, is argument 2 and pushes the attributes from 2 to 3.
  // Attributes come down before the terms, so a bad attribute leaves no term to destroy.
  if (!downStatementAttrSet(argument(metaMb, conditional ? 3 : 2), module, attributes))
    return false;
  Term* term;
  Sort* sort;
  if (!downTermAndSort(argument(metaMb, 0), argument(metaMb, 1), term, sort, module))
    return false;
  Vector<ConditionFragment*> condition;
  if (conditional && !downCondition(argument(metaMb, 2), module, condition))
    {
      // Until the sort constraint is built the term belongs to this method, which must destroy it
      // when the condition fails.
      term->deepSelfDestruct();
      return false;
    }
  SortConstraint* mb = new SortConstraint(attributes.label, term, sort, condition);
  if (attributes.flags & StatementAttributes::NONEXEC)
    mb->setNonexec();
  mb->setLineNumber(LineNumber::METALEVEL);
  module->insertSortConstraint(mb);
  recordStatementAttributes(module, MixfixModule::MEMB_AX, mb, attributes);
  return true;
}

bool
MetaLevel::downEquations(DagNode* metaEqs, MetaModule* module)
{
  return downEach(metaEqs, SymbolHook::emptyEquationSetSymbol, SymbolHook::equationSetSymbol, [&](DagNode* d) { return downEquation(d, module); });
}

bool
MetaLevel::downEquation(DagNode* metaEq, MetaModule* module)
{
  bool conditional = isHook(metaEq, SymbolHook::ceqSymbol);
  if (!conditional && !isHook(metaEq, SymbolHook::eqSymbol))
    return false;
  StatementAttributes attributes;
  if (!downStatementAttrSet(argument(metaEq, conditional ? 3 : 2), module, attributes))
    return false;
  Term* lhs;
  Term* rhs;
  if (!downTermPair(argument(metaEq, 0), argument(metaEq, 1), lhs, rhs, module))
    return false;
  Vector<ConditionFragment*> condition;
  if (conditional && !downCondition(argument(metaEq, 2), module, condition))
    {
      // Both sides exist once downTermPair has succeeded, and no equation holds them yet, so both
      // have to be destroyed here.
      lhs->deepSelfDestruct();
      rhs->deepSelfDestruct();
      return false;
    }
  Equation* equation = new Equation(attributes.label, lhs, rhs, (attributes.flags & StatementAttributes::OWISE) != 0,
                                    condition);
  if (attributes.flags & StatementAttributes::NONEXEC)
    equation->setNonexec();
  if (attributes.flags & StatementAttributes::VARIANT)
    {
      // Variant on an equation with a condition is not an error that fails the module: the
      // equation is kept without the attribute and an advisory is given.
      if (condition.empty())
        equation->setVariant();
      else
        {
          IssueAdvisory("variant attribute not allowed for conditional equation in meta-module "
                        << quoted(nameOf(module)) << '.');
        }
    }
  equation->setLineNumber(LineNumber::METALEVEL);
  module->insertEquation(equation);
  recordStatementAttributes(module, MixfixModule::EQUATION, equation, attributes);
  return true;
}

bool
MetaLevel::downRules(DagNode* metaRules, MetaModule* module)
{
  return downEach(metaRules, SymbolHook::emptyRuleSetSymbol, SymbolHook::ruleSetSymbol, [&](DagNode* d) { return downRule(d, module); });
}

// Follows downEquation step by step, including the destruction of both sides when the condition
// fails. Of the flags only nonexec and print have an effect on a rule.
bool
MetaLevel::downRule(DagNode* metaRule, MetaModule* module)
{
  bool conditional = isHook(metaRule, SymbolHook::crlSymbol);
  if (!conditional && !isHook(metaRule, SymbolHook::rlSymbol))
    return false;
  StatementAttributes attributes;
  if (!downStatementAttrSet(argument(metaRule, conditional ? 3 : 2), module, attributes))
    return false;
  Term* lhs;
  Term* rhs;
  if (!downTermPair(argument(metaRule, 0), argument(metaRule, 1), lhs, rhs, module))
    return false;
  Vector<ConditionFragment*> condition;
  if (conditional && !downCondition(argument(metaRule, 2), module, condition))
    {
      lhs->deepSelfDestruct();
      rhs->deepSelfDestruct();
      return false;
    }
  Rule* rule = new Rule(attributes.label, lhs, rhs, condition);
  if (attributes.flags & StatementAttributes::NONEXEC)
    rule->setNonexec();
  rule->setLineNumber(LineNumber::METALEVEL);
  module->insertRule(rule);
  recordStatementAttributes(module, MixfixModule::RULE, rule, attributes);
  return true;
}
