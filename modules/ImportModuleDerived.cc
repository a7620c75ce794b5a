// Derived modules: renamed copies, parameter copies and instantiations,
// with the signature construction they share.
//
// Each is built from its base module through a canonical renaming that it
// owns; the base module gives only its own items, and everything the base
// module imports reaches the derived module through its own imports,
// which are derived versions (made through the module cache) of the base
// module's imports and parameters.
#include <map>
#include <set>

#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Diagnostics.hh"
#include "core/Term.hh"
#include "modules/ImportModule.hh"
#include "modules/ImportTranslation.hh"
#include "modules/ModuleCache.hh"
#include "modules/Renaming.hh"
#include "modules/TermVariables.hh"
#include "modules/View.hh"

namespace
{
Token
automaticToken(int name)
{
  Token t;
  t.tokenize(name, LineNumber::AUTOMATIC);
  return t;
}

bool
isTheoryView(const View* view)
{
  return (view->getTarget()->getModuleType() & MixfixModule::THEORY) != 0;
}

// A term of a theory-view's target in the names of a parameter copy of
// that target (its sorts carry the parameter's name), with its variables
// standing for the same arguments.
Term*
termInParameterCopy(Term* term, ImportModule* parameterCopy)
{
  ImportTranslation translation(parameterCopy, parameterCopy->getCanonicalRenaming());
  Term* copy = term->deepCopy(&translation);
  copy->setLineNumber(term->getLineNumber());
  std::map<int, int> argumentOf;
  forEachVariable(term, [&argumentOf](VariableTerm* v) {
    argumentOf[v->id()] = v->getIndex();
    return true;
  });
  forEachVariable(copy, [&argumentOf](VariableTerm* v) {
    v->setIndex(argumentOf[v->id()]);
    return true;
  });
  return copy;
}

// How the parameterised sort names of a module change when its parameters
// are instantiated: each parameter of the map is replaced by its entry,
// and the parameters of the bound set (instantiated by theory-views, so
// still parameters of the result) are appended as a further parameter
// group: with a view V for X, List{X} becomes List{V}; with a theory-view
// W, List{W}{X}; with an enclosing parameter Y, List{Y}.
struct SortNameInstantiation
{
  std::map<int, int> parameterMap;
  std::set<int> boundSet;

  void
  map(int parameter, int replacement)
  {
    if (parameter != replacement)
      parameterMap[parameter] = replacement;
  }

  int
  instantiate(int name) const
  {
    if (Token::auxProperty(name) != Token::AUX_PARAMETERIZED_SORT)
      return name;
    int baseName;
    Vector<int> parameters;
    Token::splitParameterizedSort(name, baseName, parameters);
    if (parameters.empty())
      return name;
    bool replaced = false;
    Vector<int> bound;
    for (int& p : parameters)
      {
        if (boundSet.count(p) != 0)
          bound.append(p);
        auto i = parameterMap.find(p);
        if (i != parameterMap.end())
          {
            p = i->second;
            replaced = true;
          }
      }
    int result = replaced ? Token::joinParameterizedSort(baseName, parameters) : name;
    if (!bound.empty())
      result = Token::joinParameterizedSort(result, bound);
    return result;
  }

  // The renaming of a renamed copy, for the same copy of the instantiated
  // module: sort names instantiated, op mapping types narrowed to one
  // instantiated sort each (the cache widens them to kinds again).
  Renaming*
  instantiateRenaming(const Renaming* original) const
  {
    auto* result = new Renaming;
    int nrSortMappings = original->getNrSortMappings();
    for (int i = 0; i < nrSortMappings; ++i)
      result->addSortMapping(instantiate(original->getSortFrom(i)), instantiate(original->getSortTo(i)));
    int nrLabelMappings = original->getNrLabelMappings();
    for (int i = 0; i < nrLabelMappings; ++i)
      result->addLabelMapping(original->getLabelFrom(i), original->getLabelTo(i));
    int nrOpMappings = original->getNrOpMappings();
    for (int i = 0; i < nrOpMappings; ++i)
      {
        result->addOpMappingCopy(original, i);
        int nrTypes = original->getNrTypes(i);
        for (int j = 0; j < nrTypes; ++j)
          {
            Vector<Token> type(1);
            type[0] = automaticToken(instantiate(*original->getTypeSorts(i, j).begin()));
            result->addType(true, type);
          }
      }
    return result;
  }
};
}

// The state of one instantiation: the module instantiated, the new
// module, the arguments, and the canonical renaming being built.
class ImportModule::Instantiation
{
public:
  Instantiation(ImportModule* base,
                ImportModule* derived,
                const Vector<View*>& views,
                const Vector<int>& parameterArgs,
                ModuleCache* cache)
    : base(base),
      derived(derived),
      views(views),
      parameterArgs(parameterArgs),
      cache(cache),
      renaming(new Renaming)
  {
  }

  ~Instantiation() { delete renaming; }

  void bindEnclosingParameters();
  void addTheoryViewParameters();
  void importViewTargets();
  void instantiateSortNames();
  void instantiateImports();
  Renaming*
  takeRenaming()
  {
    Renaming* r = renaming;
    renaming = nullptr;
    return r;
  }

private:
  // openParameter is the parameter copy that a theory-view leaves open,
  // null for a view into a module.
  void addViewOpMappings(const ImportModule* parameterCopy, const View* view, ImportModule* openParameter);
  void addTypes(const ImportModule* parameterCopy, const Symbol* op);
  ImportModule* instantiateImport(ImportModule* import, const Vector<View*>& views, const Vector<int>& parameterArgs);

  ImportModule* const base;
  ImportModule* const derived;
  const Vector<View*>& views;
  const Vector<int>& parameterArgs;
  ModuleCache* const cache;
  Renaming* renaming;
  SortNameInstantiation names;
};

void
ImportModule::Instantiation::bindEnclosingParameters()
{
  int nrParameters = base->getNrParameters();
  for (int i = 0; i < nrParameters; ++i)
    {
      if (views[i] != nullptr)
        continue;
      int replacement = parameterArgs[i];
      int parameter = base->parameterNames[i];
      const ImportModule* parameterCopy = base->importedModules[i];
      if (derived->findParameterIndex(replacement) == -1)
        {
          derived->addParameter(automaticToken(replacement),
                                cache->cacheParameterCopy(replacement, parameterCopy->baseModule));
        }
      if (parameter != replacement)
        {
          names.map(parameter, replacement);
          const Renaming* copyRenaming = parameterCopy->canonicalRenaming;
          int nrSortMappings = copyRenaming->getNrSortMappings();
          for (int j = 0; j < nrSortMappings; ++j)
            {
              renaming->addSortMapping(copyRenaming->getSortTo(j),
                                       Token::joinWithDollar(replacement, copyRenaming->getSortFrom(j)));
            }
        }
    }
}

void
ImportModule::Instantiation::addTheoryViewParameters()
{
  int nrParameters = base->getNrParameters();
  for (int i = 0; i < nrParameters; ++i)
    {
      View* view = views[i];
      if (view == nullptr || !isTheoryView(view))
        continue;
      int parameter = base->parameterNames[i];
      const ImportModule* parameterCopy = base->importedModules[i];
      ImportModule* viewTarget = view->getTarget();
      ImportModule* openParameter = cache->cacheParameterCopy(parameter, viewTarget);
      derived->addParameter(automaticToken(parameter), openParameter);
      view->addUser(derived);
      names.map(parameter, view->id());
      names.boundSet.insert(parameter);
      const Renaming* copyRenaming = parameterCopy->canonicalRenaming;
      int nrSortMappings = copyRenaming->getNrSortMappings();
      for (int j = 0; j < nrSortMappings; ++j)
        {
          int parameterSort = copyRenaming->getSortTo(j);
          int image = view->renameSort(copyRenaming->getSortFrom(j));
          // Sorts the target theory has from a module keep their names in
          // its parameter copy.
          const Sort* imageSort = viewTarget->findSort(image);
          if (imageSort == nullptr || !viewTarget->sortsFromModules.contains(imageSort->getIndexWithinModule()))
            image = Token::joinWithDollar(parameter, image);
          if (parameterSort != image)
            renaming->addSortMapping(parameterSort, image);
        }
      addViewOpMappings(parameterCopy, view, openParameter);
    }
}

void
ImportModule::Instantiation::importViewTargets()
{
  int nrParameters = base->getNrParameters();
  for (int i = 0; i < nrParameters; ++i)
    {
      View* view = views[i];
      if (view == nullptr || isTheoryView(view))
        continue;
      const ImportModule* parameterCopy = base->importedModules[i];
      derived->addImport(view->getTarget(), PROTECTING, LineNumber::AUTOMATIC);
      view->addUser(derived);
      const Renaming* copyRenaming = parameterCopy->canonicalRenaming;
      int nrSortMappings = copyRenaming->getNrSortMappings();
      for (int j = 0; j < nrSortMappings; ++j)
        renaming->addSortMapping(copyRenaming->getSortTo(j), view->renameSort(copyRenaming->getSortFrom(j)));
      addViewOpMappings(parameterCopy, view, nullptr);
      names.map(base->parameterNames[i], view->id());
    }
}

void
ImportModule::Instantiation::addTypes(const ImportModule* parameterCopy, const Symbol* op)
{
  // The kinds of the instantiated module that hold the parameter copy's
  // images of the operator's kinds.
  const Vector<Sort*>& sorts = op->getOpDeclarations()[0].getDomainAndRange();
  for (const Sort* sort : sorts)
    {
      int name = sort->getKind()->getSort(Sort::FIRST_USER_SORT)->id();
      const Sort* local = base->findSort(parameterCopy->canonicalRenaming->renameSort(name));
      if (local == nullptr)
        fatalInternalError("a parameter's sort is missing from the parameterised module");
      renaming->addType(local->getKind());
    }
}

void
ImportModule::Instantiation::addViewOpMappings(const ImportModule* parameterCopy,
                                               const View* view,
                                               ImportModule* openParameter)
{
  const ImportModule* theory = parameterCopy->baseModule;
  const Vector<Symbol*>& symbols = theory->getSymbols();
  int nrUserSymbols = theory->nrUserSymbols;
  for (int i = 0; i < nrUserSymbols; ++i)
    {
      if (theory->symbolsFromModules.contains(i))
        continue;
      const Symbol* op = symbols[i];
      if (Term* term = view->getOpToTermMapping(op))
        {
          // A term of a theory-view's target is in names the instance
          // does not have: it gets a copy in its open parameter's names.
          if (openParameter != nullptr)
            {
              term = termInParameterCopy(term, openParameter);
              derived->viewTermCopies.append(term);
            }
          renaming->addOpMapping(op->id());
          addTypes(parameterCopy, op);
          renaming->addOpTargetTerm(term);
        }
      else if (int mapping = view->renameOp(op); mapping != -1)
        {
          renaming->addOpMapping(op->id());
          addTypes(parameterCopy, op);
          renaming->addOpTarget(view->getOpTo(mapping));
        }
    }
  int nrPolymorphs = theory->getNrPolymorphs();
  for (int i = 0; i < nrPolymorphs; ++i)
    {
      if (theory->polymorphsFromModules.contains(i))
        continue;
      int name = theory->getPolymorph(i).name.getCode();
      int mapping = view->renamePolymorph(name);
      if (mapping != -1)
        {
          renaming->addOpMapping(name);
          renaming->addOpTarget(view->getOpTo(mapping));
        }
    }
}

void
ImportModule::Instantiation::instantiateSortNames()
{
  const Vector<Sort*>& sorts = base->getSorts();
  for (int i = 0; i < base->nrUserSorts; ++i)
    {
      int name = sorts[i]->id();
      int instantiated = names.instantiate(name);
      if (instantiated != name)
        renaming->addSortMapping(name, instantiated);
    }
}

void
ImportModule::Instantiation::instantiateImports()
{
  int nrParameters = base->getNrParameters();
  int nrImports = base->importedModules.length();
  for (int i = nrParameters; i < nrImports; ++i)
    {
      ImportModule* import = base->importedModules[i];
      int nrImportParameters = import->getNrParameters();
      if (nrImportParameters == 0)
        {
          derived->addImport(import, INCLUDING, LineNumber::AUTOMATIC);
          continue;
        }
      // An import's parameters are parameters of the base module.
      Vector<View*> importViews(nrImportParameters);
      Vector<int> importArgs(nrImportParameters);
      for (int k = 0; k < nrImportParameters; ++k)
        {
          int index = base->findParameterIndex(import->parameterNames[k]);
          if (index == -1)
            {
              derived->markAsBad();
              return;
            }
          importViews[k] = views[index];
          importArgs[k] = parameterArgs[index];
        }
      ImportModule* instance = instantiateImport(import, importViews, importArgs);
      if (instance == nullptr)
        {
          derived->markAsBad();
          return;
        }
      derived->addImport(instance, INCLUDING, LineNumber::AUTOMATIC);
    }
}

ImportModule*
ImportModule::Instantiation::instantiateImport(ImportModule* import,
                                               const Vector<View*>& importViews,
                                               const Vector<int>& importArgs)
{
  if (!import->viewArgs.empty())
    {
      // import is B{...}, whose arguments that name parameters of the base
      // module take what those parameters are given now.
      ImportModule* b = import->baseModule;
      int nrParameters = b->getNrParameters();
      Vector<View*> newViews(nrParameters);
      Vector<int> newArgs(nrParameters);
      Vector<View*> rebindViews;
      Vector<int> rebindArgs;
      for (int i = 0; i < nrParameters; ++i)
        {
          if (View* v = import->viewArgs[i])
            {
              newViews[i] = v;
              newArgs[i] = 0;
              continue;
            }
          int name = import->paramArgs[i];
          int e = import->findParameterIndex(name);
          newViews[i] = importViews[e];
          newArgs[i] = importArgs[e];
          if (importViews[e] != nullptr && isTheoryView(importViews[e]))
            {
              // The parameter a theory-view leaves open is bound again to
              // the name it had.
              rebindViews.append(nullptr);
              rebindArgs.append(name);
            }
        }
      ImportModule* instance = cache->cacheInstantiation(b, newViews, newArgs);
      if (instance != nullptr && !rebindViews.empty())
        instance = cache->cacheInstantiation(instance, rebindViews, rebindArgs);
      return instance;
    }
  // A renamed copy of a parameterised module: instantiate what it copies,
  // then rename that as the copy was renamed.
  ImportModule* instance = instantiateImport(import->baseModule, importViews, importArgs);
  if (instance == nullptr)
    return nullptr;
  SortNameInstantiation copyNames;
  int nrParameters = import->getNrParameters();
  for (int k = 0; k < nrParameters; ++k)
    {
      int parameter = import->parameterNames[k];
      if (const View* v = importViews[k])
        {
          copyNames.map(parameter, v->id());
          if (isTheoryView(v))
            copyNames.boundSet.insert(parameter);
        }
      else
        copyNames.map(parameter, importArgs[k]);
    }
  Renaming* instantiated = copyNames.instantiateRenaming(import->canonicalRenaming);
  ImportModule* copy = cache->cacheRenamedCopy(instance, instantiated);
  delete instantiated;
  return copy;
}

void
ImportModule::buildDerivedSignature(ImportModule* derived, Renaming* renaming)
{
  derived->canonicalRenaming = renaming;
  derived->baseModule = this;
  addUser(derived);
  derived->importSorts();
  donateSorts(derived, renaming);
  derived->closeSortSet();
  if (!derived->isBad())
    {
      derived->importOps();
      donateOps(derived, renaming);
      if (!derived->isBad())
        {
          derived->closeSignature();
          derived->importFixUps();
          donateFixUps(derived, renaming);
          if (!derived->isBad())
            {
              derived->closeFixUps();
              derived->closeOwnStatements();
            }
        }
    }
  derived->resetImportPhase();
}

ImportModule*
ImportModule::buildRenamedCopy(int name, Renaming* canonical, ModuleCache* cache)
{
  auto* copy = new ImportModule(name, getModuleType(), RENAMED_COPY, cache);
  int nrParameters = getNrParameters();
  for (int i = 0; i < nrParameters; ++i)
    copy->addParameter(automaticToken(parameterNames[i]), importedModules[i]);
  int nrImports = importedModules.length();
  for (int i = nrParameters; i < nrImports; ++i)
    {
      ImportModule* import = cache->cacheRenamedCopy(importedModules[i], canonical);
      if (import == nullptr)
        {
          copy->markAsBad();
          delete canonical;
          return copy;
        }
      copy->addImport(import, INCLUDING, LineNumber::AUTOMATIC);
    }
  buildDerivedSignature(copy, canonical);
  return copy;
}

ImportModule*
ImportModule::buildParameterCopy(int name, int parameterName, ModuleCache* cache)
{
  auto* copy = new ImportModule(name, getModuleType(), PARAMETER_COPY, cache);
  auto* renaming = new Renaming;
  const Vector<Sort*>& sorts = getSorts();
  for (int i = nrImportedSorts; i < nrUserSorts; ++i)
    renaming->addSortMapping(sorts[i]->id(), Token::joinWithDollar(parameterName, sorts[i]->id()));
  for (int label : labels)
    renaming->addLabelMapping(label, Token::joinWithDollar(parameterName, label));
  for (ImportModule* import : importedModules)
    {
      if ((import->getModuleType() & THEORY) == 0)
        {
          // What the theory has from modules is not renamed.
          copy->addImport(import, INCLUDING, LineNumber::AUTOMATIC);
          continue;
        }
      ImportModule* importCopy = cache->cacheParameterCopy(parameterName, import);
      if (importCopy->isBad())
        copy->markAsBad();
      copy->addImport(importCopy, INCLUDING, LineNumber::AUTOMATIC);
      renaming->addSortAndLabelMappings(importCopy->canonicalRenaming);
    }
  buildDerivedSignature(copy, renaming);
  return copy;
}

ImportModule*
ImportModule::buildInstantiation(int name,
                                 const Vector<View*>& views,
                                 const Vector<int>& parameterArgs,
                                 ModuleCache* cache)
{
  // A functional module instantiated with a view into a system module is
  // a system module.
  int type = getModuleType();
  if (type == FUNCTIONAL_MODULE)
    {
      for (const View* v : views)
        {
          if (v != nullptr && v->getTarget()->getModuleType() == SYSTEM_MODULE)
            type = SYSTEM_MODULE;
        }
    }
  auto* instance = new ImportModule(name, type, INSTANTIATION, cache);
  Instantiation instantiation(this, instance, views, parameterArgs, cache);
  instantiation.bindEnclosingParameters();
  instance->viewArgs = views;
  if (instance->getNrParameters() > 0)
    instance->paramArgs = parameterArgs;
  instantiation.addTheoryViewParameters();
  instantiation.importViewTargets();
  instantiation.instantiateSortNames();
  instantiation.instantiateImports();
  if (!instance->isBad())
    buildDerivedSignature(instance, instantiation.takeRenaming());
  return instance;
}
