// Parameters, imports, the import walks, destruction and protection.
#include "modules/ImportModule.hh"

#include "core/PreEquation.hh"
#include "core/Equation.hh"
#include "core/Rule.hh"
#include "core/Sort.hh"
#include "core/SortConstraint.hh"
#include "core/Symbol.hh"
#include "foundation/Diagnostics.hh"
#include "modules/Renaming.hh"
#include "modules/View.hh"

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

void
ImportModule::closeSortSet()
{
  const Vector<Sort*>& sorts = getSorts();
  nrUserSorts = sorts.length();
  ownSubsortSorts.contractTo(0);
  for (int i = 0; i < nrUserSorts; ++i)
    {
      int first = i < nrImportedSorts ? nrImportedSubsorts[i] : 0;
      if (first < sorts[i]->getSubsorts().length())
        ownSubsortSorts.append(i);
    }
  MixfixModule::closeSortSet();
}

void
ImportModule::closeSignature()
{
  const Vector<Symbol*>& symbols = getSymbols();
  nrUserSymbols = symbols.length();
  nrUserDecls.expandTo(nrUserSymbols);
  ownDeclSymbols.contractTo(0);
  for (int i = 0; i < nrUserSymbols; ++i)
    {
      int nrDecls = symbols[i]->getOpDeclarations().length();
      nrUserDecls[i] = nrDecls;
      if (nrDecls > (i < nrImportedSymbols ? nrImportedDecls[i] : 0))
        ownDeclSymbols.append(i);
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
  const ImportModule* m = this;
  while (m->origin == RENAMED_COPY)
    m = m->baseModule;
  return m->origin != FROM_TEXT && !m->paramArgs.empty();
}

void
ImportModule::visit(ImportModule* importer, ImportPhase phase, Donation donation)
{
  if (importPhase == phase)
    return;
  importPhase = phase;
  for (ImportModule* m : importedModules)
    m->visit(importer, phase, donation);
  (this->*donation)(importer, nullptr);
}

void
ImportModule::importSorts()
{
  int nrParameters = parameterNames.length();
  int nrImports = importedModules.length();
  for (int i = 0; i < nrImports; ++i)
    {
      if (i == nrParameters)
        nrParameterSorts = getSorts().length();
      importedModules[i]->visit(this, PHASE_SORTS, &ImportModule::donateSorts);
    }
  if (nrImports == nrParameters)
    nrParameterSorts = getSorts().length();
  const Vector<Sort*>& sorts = getSorts();
  nrImportedSorts = sorts.length();
  nrImportedSubsorts.expandTo(nrImportedSorts);
  for (int i = 0; i < nrImportedSorts; ++i)
    nrImportedSubsorts[i] = sorts[i]->getSubsorts().length();
}

void
ImportModule::importOps()
{
  int nrParameters = parameterNames.length();
  int nrImports = importedModules.length();
  for (int i = 0; i < nrImports; ++i)
    {
      if (i == nrParameters)
        {
          nrParameterSymbols = getSymbols().length();
          nrParameterPolymorphs = getNrPolymorphs();
        }
      importedModules[i]->visit(this, PHASE_OPS, &ImportModule::donateOps);
    }
  if (nrImports == nrParameters)
    {
      nrParameterSymbols = getSymbols().length();
      nrParameterPolymorphs = getNrPolymorphs();
    }
  const Vector<Symbol*>& symbols = getSymbols();
  nrImportedSymbols = symbols.length();
  nrImportedDecls.expandTo(nrImportedSymbols);
  for (int i = 0; i < nrImportedSymbols; ++i)
    nrImportedDecls[i] = symbols[i]->getOpDeclarations().length();
  nrImportedPolymorphs = getNrPolymorphs();
}

void
ImportModule::importFixUps()
{
  for (ImportModule* m : importedModules)
    m->visit(this, PHASE_FIX_UPS, &ImportModule::donateFixUps);
}

void
ImportModule::importStatements()
{
  for (ImportModule* m : importedModules)
    m->visit(this, PHASE_STATEMENTS, &ImportModule::donateStatements);
}

void
ImportModule::closeOwnStatements()
{
  nrOriginalMembershipAxioms = getSortConstraints().length();
  nrOriginalEquations = getEquations().length();
  nrOriginalRules = getRules().length();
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
  for (ImportModule* m : importedModules)
    {
      if (m->importPhase != PHASE_NONE)
        {
          m->importPhase = PHASE_NONE;
          m->resetImportPhase();
        }
    }
}

void
ImportModule::destroyWithDependents()
{
  for (ImportModule* m : importedModules)
    m->removeUser(this);
  for (View* v : viewArgs)
    {
      if (v != nullptr)
        v->removeUser(this);
    }
  if (baseModule != nullptr)
    baseModule->removeUser(this);
  notifyUsers();
  delete canonicalRenaming;
  canonicalRenaming = nullptr;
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

void
ImportModule::entityDying(Entity*)
{
  destroyWithDependents();
}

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
