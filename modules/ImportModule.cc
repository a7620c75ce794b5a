// Parameters, imports, the import walks, destruction and protection.
#include "modules/ImportModule.hh"

#include <unordered_set>

#include "core/statements/PreEquation.hh"
#include "core/statements/Equation.hh"
#include "core/statements/Rule.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/SortConstraint.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "modules/Renaming.hh"
#include "modules/View.hh"

// Assembles a module from the modules it imports and takes it down when one of them dies.
// addParameter() and addImport() fill importedModules; the import walks then have each module in
// the import closures donate to this one, once per walk, and the close methods work out what was
// added here. Parameters must be added before plain imports, because the walks treat the first
// entries of importedModules as the parameters. Imports hold this module as a user, and
// entityDying() passes their end on to it and its own dependents.
ImportModule::ImportModule(int name, int moduleType, Origin origin, Entity::User* firstUser)
  : MixfixModule(name, moduleType),
    origin(origin),
    importPhase(PHASE_NONE),
    nrParameterSorts(0),
    nrParameterSymbols(0),
    nrParameterPolymorphs(0),
    canonicalRenaming(nullptr),
    baseModule(nullptr),
    nrUserSorts(0),
    nrImportedSorts(0),
    nrUserSymbols(0),
    nrImportedSymbols(0),
    nrImportedPolymorphs(0),
    nrOriginalMembershipAxioms(0),
    nrOriginalEquations(0),
    nrOriginalRules(0),
    protectCount(0)
{
  if (firstUser != nullptr)
    addUser(firstUser);
}

ImportModule::~ImportModule() = default;

// Needs the counts taken by importSorts(). Only sorts that gained subsorts since then are listed
// as having subsorts of their own.
void
ImportModule::closeSortSet()
{
  const Vector<Sort*>& sorts = getSorts();
  nrUserSorts = sorts.length();
  ownSubsortSorts.contractTo(0);
  for (int i = 0; i < nrUserSorts; ++i)
    {
      // An imported sort that arrived with 2 subsorts and now has 3 is listed; a sort declared
      // here counts from 0.
      int first = i < nrImportedSorts ? nrImportedSubsorts[i] : 0;
      if (first < sorts[i]->getSubsorts().length())
        ownSubsortSorts.append(i);
    }
  MixfixModule::closeSortSet();
}

// Does for operator declarations what closeSortSet() does for subsorts, so importOps() has to come
// first.
void
ImportModule::closeSignature()
{
  const Vector<Symbol*>& symbols = getSymbols();
  nrUserSymbols = symbols.length();
  nrUserDecls.expandTo(nrUserSymbols);
  ownDeclSymbols.contractTo(0);
  ownFixUpSymbols.contractTo(0);
  for (int i = 0; i < nrUserSymbols; ++i)
    {
      int nrDecls = symbols[i]->getOpDeclarations().length();
      nrUserDecls[i] = nrDecls;
      if (nrDecls > (i < nrImportedSymbols ? nrImportedDecls[i] : 0))
        {
          ownDeclSymbols.append(i);
          SymbolType type = getSymbolType(symbols[i]);
          // Identities, hooks and bubbles are what put a symbol on the fix-up list, and only if it
          // has a declaration made here.
          if (type.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID) || type.takesHooks() ||
              type.getKind() == SymbolType::BUBBLE)
            ownFixUpSymbols.append(i);
        }
    }
  MixfixModule::closeSignature();
}

void
ImportModule::addParameter(Token name, ImportModule* theory)
{
  int code = name.getCode();
  if (findParameterIndex(code) != -1)
    {
      IssueWarning(LineNumber(name.getLineNumber()) << ": there is already a parameter called " << quoted(name)
                                                    << ". Recovering by ignoring parameter.");
      return;
    }
  int theoryType = theory->getModuleType();
  // A parameter must be a theory, and a system theory is accepted only by a system module.
  if ((theoryType & THEORY) == 0 || ((theoryType & SYSTEM) != 0 && (getModuleType() & SYSTEM) == 0))
    {
      // The module cannot be instantiated soundly: it is marked bad, and
      // the parameter is kept so that its argument count stays right.
      IssueWarning(LineNumber(name.getLineNumber())
                   << ": parameterization of " << quoted(moduleTypeKeyword(getModuleType())) << " by "
                   << quoted(moduleTypeKeyword(theoryType)) << " not allowed.");
      markAsBad();
    }
  parameterNames.append(code);
  // The theory takes the same index here as its name has in parameterNames, as long as no plain
  // import came before it.
  importedModules.append(theory);
  theory->addUser(this);
}

void
ImportModule::addImport(ImportModule* importedModule, ImportMode mode, int lineNumber)
{
  int importedType = importedModule->getModuleType();
  if ((importedType & THEORY) != 0 && mode != INCLUDING)
    {
      IssueWarning(LineNumber(lineNumber) << ": theories may only be imported using the " << quoted("including")
                                          << " importation mode. Recovering by treating mode as including.");
    }
  int moduleType = getModuleType();
  // The or leaves moduleType unchanged only if it already has every bit of the imported type. Type
  // 01 goes into 11, but 11 into 01 gives 11 and is refused.
  if ((importedType | moduleType) == moduleType)
    {
      importedModules.append(importedModule);
      importedModule->addUser(this);
    }
  else
    {
      IssueWarning(LineNumber(lineNumber) << ": importation of " << quoted(moduleTypeKeyword(importedType)) << " by "
                                          << quoted(moduleTypeKeyword(moduleType))
                                          << " not allowed.  Recovering by ignoring import.");
    }
}

int
ImportModule::findParameterIndex(int name) const
{
  int nrParameters = parameterNames.length();
  for (int i = 0; i < nrParameters; ++i)
    {
      if (parameterNames[i] == name)
        return i;
    }
  return -1;
}

bool
ImportModule::parametersBound() const
{
  // A renamed copy answers for the module it was made from, through as many copies of copies as
  // there are.
  const ImportModule* m = this;
  while (m->origin == RENAMED_COPY)
    m = m->baseModule;
  return m->origin != FROM_TEXT && !m->paramArgs.empty();
}

// One counter serves all modules, so walks started from different modules cannot share a stamp.
std::uint64_t ImportModule::walkCounter = 0;

const Vector<ImportModule*>&
ImportModule::importClosure()
{
  // A finished closure holds at least this module, so empty means not built yet. It is then kept,
  // so imports must all be added before the first call.
  if (closure.empty())
    {
      // What a walk would visit from here: each import's closure in turn,
      // every module once at its first place, and this module last.
      std::unordered_set<const ImportModule*> seen;
      for (ImportModule* import : importedModules)
        {
          for (ImportModule* m : import->importClosure())
            {
              if (seen.insert(m).second)
                closure.append(m);
            }
        }
      // If this module imports B and C, and both import D, the order is D, B, C and then this
      // module: imports come before their importers.
      closure.append(this);
    }
  return closure;
}

void
ImportModule::visit(ImportModule* import, std::uint64_t mark, Donation donation)
{
  // The modules a walk has visited are closed under importation, so the
  // recursive walk from here would visit, in this order, exactly the
  // modules of the closure that carry no mark.
  const Vector<ImportModule*>& modules = import->importClosure();
  int nrModules = modules.length();
  for (int i = 0; i < nrModules; ++i)
    {
      // Long walks go through modules built long ago: fetch what the
      // donations read a few modules ahead.
      if (i + 4 < nrModules)
        __builtin_prefetch(&modules[i + 4]->walkMark);
      // The prefetches only warm the cache; the result of the walk does not depend on them.
      if (i + 2 < nrModules)
        {
          const ImportModule* next = modules[i + 2];
          __builtin_prefetch(next->ownDeclSymbols.begin());
          __builtin_prefetch(next->getSymbols().begin());
        }
      ImportModule* m = modules[i];
      // A module reached through several imports in one walk carries the mark after its first
      // visit and donates only once.
      if (m->walkMark != mark)
        {
          m->walkMark = mark;
          (m->*donation)(this, nullptr);
        }
    }
}

void
ImportModule::importSorts()
{
  std::uint64_t mark = ++walkCounter;
  int nrParameters = parameterNames.length();
  int nrImports = importedModules.length();
  for (int i = 0; i < nrImports; ++i)
    {
      // Reaching the first plain import means that the sorts so far all came from parameters, so
      // they fill the indices below nrParameterSorts.
      if (i == nrParameters)
        nrParameterSorts = getSorts().length();
      visit(importedModules[i], mark, &ImportModule::donateSorts);
    }
  // Without plain imports the loop ends before i can equal nrParameters, so the count is taken
  // here. This covers a module with no imports at all.
  if (nrImports == nrParameters)
    nrParameterSorts = getSorts().length();
  const Vector<Sort*>& sorts = getSorts();
  nrImportedSorts = sorts.length();
  nrImportedSubsorts.expandTo(nrImportedSorts);
  // These subsort counts are the baseline that closeSortSet() compares with.
  for (int i = 0; i < nrImportedSorts; ++i)
    nrImportedSubsorts[i] = sorts[i]->getSubsorts().length();
}

void
ImportModule::importOps()
{
  std::uint64_t mark = ++walkCounter;
  int nrParameters = parameterNames.length();
  int nrImports = importedModules.length();
  for (int i = 0; i < nrImports; ++i)
    {
      if (i == nrParameters)
        {
          nrParameterSymbols = getSymbols().length();
          nrParameterPolymorphs = getNrPolymorphs();
        }
      visit(importedModules[i], mark, &ImportModule::donateOps);
    }
  // As in importSorts(), this handles the case where the loop meets no plain import.
  if (nrImports == nrParameters)
    {
      nrParameterSymbols = getSymbols().length();
      nrParameterPolymorphs = getNrPolymorphs();
    }
  const Vector<Symbol*>& symbols = getSymbols();
  nrImportedSymbols = symbols.length();
  nrImportedDecls.expandTo(nrImportedSymbols);
  // Declarations added after this point are the module's own, which closeSignature() finds by
  // comparing with these counts.
  for (int i = 0; i < nrImportedSymbols; ++i)
    nrImportedDecls[i] = symbols[i]->getOpDeclarations().length();
  nrImportedPolymorphs = getNrPolymorphs();
}

void
ImportModule::importFixUps()
{
  // A new stamp is needed for each walk; with an old one, the modules already marked would be
  // skipped.
  std::uint64_t mark = ++walkCounter;
  for (ImportModule* m : importedModules)
    visit(m, mark, &ImportModule::donateFixUps);
}

void
ImportModule::importStatements()
{
  std::uint64_t mark = ++walkCounter;
  for (ImportModule* m : importedModules)
    visit(m, mark, &ImportModule::donateStatements);
}

// The counts take in whatever statements the module has at this moment, so this must run before
// importStatements() brings in others.
void
ImportModule::closeOwnStatements()
{
  nrOriginalMembershipAxioms = getSortConstraints().length();
  nrOriginalEquations = getEquations().length();
  nrOriginalRules = getRules().length();
  // Direct imports are enough, because each one's set already includes the labels of its own
  // imports. Their sets must therefore be complete by now.
  for (const ImportModule* m : importedModules)
    labels.insert(m->labels.begin(), m->labels.end());
  if (canonicalRenaming != nullptr)
    {
      // A derived module has no statements: its own labels are its base
      // module's, renamed.
      for (int label : baseModule->labels)
        labels.insert(canonicalRenaming->renameLabel(label));
      return;
    }
  auto insertLabels = [this](const auto& statements) {
    for (const PreEquation* statement : statements)
      {
        // A label of -1 means that the statement has none.
        if (statement->getLabel() != -1)
          labels.insert(statement->getLabel());
      }
  };
  insertLabels(getSortConstraints());
  insertLabels(getEquations());
  insertLabels(getRules());
}

void
ImportModule::resetImportPhase()
{
  // Each walk marks with a stamp of its own: no mark outlives its walk.
}

// Unhooks the module from what it depends on, takes its dependents down first and then frees
// itself. The caller must not use the module afterwards unless it holds protection.
void
ImportModule::destroyWithDependents()
{
  // Without this, an import that outlives the module would later notify a deleted object.
  for (ImportModule* m : importedModules)
    m->removeUser(this);
  for (View* v : viewArgs)
    {
      if (v != nullptr)
        v->removeUser(this);
    }
  if (baseModule != nullptr)
    baseModule->removeUser(this);
  // Dependents are told while this module is still intact, since their own teardown calls
  // removeUser() on it.
  notifyUsers();
  delete canonicalRenaming;
  canonicalRenaming = nullptr;
  for (Term* t : viewTermCopies)
    t->deepSelfDestruct();
  viewTermCopies.contractTo(0);
  // A protected module is only marked; the object stays allocated until releaseProtection() drops
  // the last hold.
  if (protectCount > 0)
    importPhase = PHASE_DOOMED;
  else
    delete this;
}

void
ImportModule::discard()
{
  destroyWithDependents();
}

// Which entity is dying makes no difference: losing any one of them ends this module.
void
ImportModule::entityDying(Entity*)
{
  destroyWithDependents();
}

// Answers true when the module has been deleted, after which the caller must not touch it. A
// doomed module held twice returns false on the first release and is deleted on the second.
bool
ImportModule::releaseProtection()
{
  --protectCount;
  if (protectCount == 0 && importPhase == PHASE_DOOMED)
    {
      delete this;
      return true;
    }
  return false;
}
