// Making derived modules once: canonical names, summations, purging and
// listing the cache.
#include "modules/ModuleCache.hh"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

#include "foundation/Diagnostics.hh"
#include "foundation/Token.hh"
#include "modules/ImportModule.hh"
#include "modules/Renaming.hh"
#include "modules/View.hh"

// Keeps derived modules under canonical names, so that asking twice for the same renaming,
// instantiation, parameter copy or summation gives the same module. Each maker composes a name,
// looks up its token code in moduleMap and builds the module only on a miss. The cache is a user
// of the modules it makes: entityDying() drops a dying module's entry, and purgeUnusedModules()
// destroys modules whose only user is the cache. Here the name is saved before the destruction,
// which may invalidate the iterator, and the explicit erase ensures that the loop ends.
ModuleCache::~ModuleCache()
{
  while (!moduleMap.empty())
    {
      auto first = moduleMap.begin();
      int name = first->first;
      first->second->destroyWithDependents();
      // Its death normally took its entry with it.
      moduleMap.erase(name);
    }
}

namespace
{
std::string
nameOf(const ImportModule* module)
{
  return Token::name(module->id());
}
}

// Enters a good module in the map and returns it. A bad one is destroyed and null is returned, so
// callers must expect null, and a later request builds the module afresh.
ImportModule*
ModuleCache::cacheDerived(int nameCode, ImportModule* module, const char* what)
{
  if (module->isBad())
    {
      IssueAdvisory(*module << ": unable to make " << what << ' ' << quoted(Token::name(nameCode))
                            << " due to earlier errors.");
      // The cache stops being a user first, since it is ending the module's life itself and has
      // not yet entered it in the map.
      module->removeUser(this);
      module->destroyWithDependents();
      return nullptr;
    }
  moduleMap[nameCode] = module;
  return module;
}

// Returns the module itself when no canonical renaming remains for it. Since the name is made from
// the canonical text, renamings that reduce to the same text share one copy.
ImportModule*
ModuleCache::cacheRenamedCopy(ImportModule* module, Renaming* renaming)
{
  Renaming* canonical = renaming->canonicalForModule(module);
  if (canonical == nullptr)
    return module;
  std::ostringstream name;
  // Parentheses show that the renaming covers the whole sum: "(A + B) * (...)" rather than "A + B
  // * (...)".
  if (module->getOrigin() == ImportModule::SUMMATION)
    name << '(' << nameOf(module) << ')';
  else
    name << nameOf(module);
  name << " * (" << canonical->canonicalText() << ')';
  int nameCode = Token::encode(name.str().c_str());
  if (auto i = moduleMap.find(nameCode); i != moduleMap.end())
    {
      // On a hit the canonical renaming is not needed; otherwise it is handed to the new module.
      delete canonical;
      return i->second;
    }
  return cacheDerived(nameCode, module->buildRenamedCopy(nameCode, canonical, this), "renamed module");
}

// The name joins parameter and theory, as in "X :: T", so one theory gives a separate copy for
// each parameter name.
ImportModule*
ModuleCache::cacheParameterCopy(int parameterName, ImportModule* theory)
{
  std::string name = Token::name(parameterName);
  name += " :: ";
  name += nameOf(theory);
  int nameCode = Token::encode(name.c_str());
  if (auto i = moduleMap.find(nameCode); i != moduleMap.end())
    return i->second;
  // A bad copy is kept like a good one: a module with it as a parameter
  // is bad in turn.
  ImportModule* copy = theory->buildParameterCopy(nameCode, parameterName, this);
  moduleMap[nameCode] = copy;
  return copy;
}

ImportModule*
ModuleCache::cacheInstantiation(ImportModule* module, const Vector<View*>& views, const Vector<int>& parameterArgs)
{
  // Both vectors run parallel to the parameters. Where a view is null, the entry in parameterArgs
  // names the argument instead; view V and parameter X give "M{V, [X]}".
  int nrParameters = module->getNrParameters();
  if (views.length() != nrParameters || parameterArgs.length() != nrParameters)
    return nullptr;
  std::string name = nameOf(module);
  if (module->getOrigin() == ImportModule::RENAMED_COPY)
    name = '(' + name + ')';
  const char* separator = "{";
  for (int i = 0; i < nrParameters; ++i)
    {
      name += separator;
      if (views[i] != nullptr)
        name += Token::name(views[i]->id());
      else
        {
          name += '[';
          name += Token::name(parameterArgs[i]);
          name += ']';
        }
      separator = ", ";
    }
  name += '}';
  int nameCode = Token::encode(name.c_str());
  if (auto i = moduleMap.find(nameCode); i != moduleMap.end())
    return i->second;
  return cacheDerived(nameCode,
                      module->buildInstantiation(nameCode, views, parameterArgs, this),
                      "module instantiation");
}

// Sorting and removing duplicates makes the name independent of the order and repetition of the
// summands: A + B, B + A and A + B + A give one module. A sum that comes down to one module is
// that module, with nothing new made.
ImportModule*
ModuleCache::cacheSummation(const Vector<ImportModule*>& summands)
{
  // Ascending name code (the order in which names entered the token
  // table, not alphabetical order), each module once.
  Vector<ImportModule*> sorted(summands);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ImportModule* a, const ImportModule* b) { return a->id() < b->id(); });
  auto last = sorted.begin();
  // Compacts in place: last never passes the element being read, so no unread entry is
  // overwritten.
  for (ImportModule* m : sorted)
    {
      if (std::find(sorted.begin(), last, m) == last)
        *last++ = m;
    }
  int nrSummands = static_cast<int>(last - sorted.begin());
  sorted.contractTo(nrSummands);
  if (nrSummands == 1)
    return sorted[0];

  std::string name;
  int moduleType = 0;
  for (const ImportModule* m : sorted)
    {
      if (!name.empty())
        name += " + ";
      name += Token::name(m->id());
      // The flags are united, so a single theory among the summands makes the sum a theory.
      moduleType |= m->getModuleType();
    }
  int nameCode = Token::encode(name.c_str());
  if (auto i = moduleMap.find(nameCode); i != moduleMap.end())
    return i->second;

  auto* summation = new ImportModule(nameCode, moduleType, ImportModule::SUMMATION, this);
  for (ImportModule* m : sorted)
    summation->addImport(m, ImportModule::INCLUDING, LineNumber::AUTOMATIC);
  // The order matters: operators need the closed sort set, and fix-ups need the closed signature.
  // Each phase is entered only if the module is still good, but the import phase is reset in
  // either case.
  summation->importSorts();
  summation->closeSortSet();
  if (!summation->isBad())
    {
      summation->importOps();
      if (!summation->isBad())
        {
          summation->closeSignature();
          summation->importFixUps();
          if (!summation->isBad())
            {
              summation->closeFixUps();
              summation->closeOwnStatements();
            }
        }
    }
  summation->resetImportPhase();
  return cacheDerived(nameCode, summation, "module summation");
}

void
ModuleCache::purgeUnusedModules()
{
  // A destruction changes the map and may leave further modules with no
  // user but the cache, earlier ones included: start again after each.
  for (bool destroyed = true; destroyed;)
    {
      destroyed = false;
      for (const auto& [name, module] : moduleMap)
        {
          if (module->getNrUsers() == 1)
            {
              module->destroyWithDependents();
              destroyed = true;
              // The loop must be left at once, because the destruction may have invalidated its
              // iterator.
              break;
            }
        }
    }
}

void
ModuleCache::listCachedModules(std::ostream& s) const
{
  for (const auto& [name, module] : moduleMap)
    s << MixfixModule::moduleTypeKeyword(module->getModuleType()) << ' ' << Token::name(name) << '\n';
}

void
ModuleCache::entityDying(Entity* entity)
{
  // The cache registers only with the modules it made.
  auto* module = static_cast<ImportModule*>(entity);
  // The identity test matters as well as the name: a module rejected in cacheDerived() never got
  // an entry, and an entry under its name would belong to another module.
  auto i = moduleMap.find(module->id());
  if (i != moduleMap.end() && i->second == module)
    moduleMap.erase(i);
}
