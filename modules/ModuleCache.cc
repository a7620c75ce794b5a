// Making derived modules once: canonical names, summations, purging and
// listing the cache.
#include "modules/ModuleCache.hh"

#include <algorithm>
#include <ostream>
#include <string>

#include "foundation/Diagnostics.hh"
#include "foundation/Token.hh"
#include "modules/ImportModule.hh"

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

// Renamed copies, parameter copies and instantiations are built from the
// base module through a renaming, which this system cannot apply yet:
// they are never made, and callers treat the null answer as a module
// expression that cannot be evaluated.

ImportModule*
ModuleCache::cacheRenamedCopy(ImportModule*, Renaming*)
{
  return nullptr;
}

ImportModule*
ModuleCache::cacheParameterCopy(int, ImportModule*)
{
  return nullptr;
}

ImportModule*
ModuleCache::cacheInstantiation(ImportModule*, const Vector<View*>&, const Vector<int>&)
{
  return nullptr;
}

ImportModule*
ModuleCache::cacheSummation(const Vector<ImportModule*>& summands)
{
  // Ascending name code (the order in which names entered the token
  // table, not alphabetical order), each module once.
  Vector<ImportModule*> sorted(summands);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ImportModule* a, const ImportModule* b) { return a->id() < b->id(); });
  auto last = sorted.begin();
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
      moduleType |= m->getModuleType();
    }
  int nameCode = Token::encode(name.c_str());
  if (auto i = moduleMap.find(nameCode); i != moduleMap.end())
    return i->second;

  auto* summation = new ImportModule(nameCode, moduleType, ImportModule::SUMMATION, this);
  for (ImportModule* m : sorted)
    summation->addImport(m, ImportModule::INCLUDING, LineNumber::AUTOMATIC);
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
  if (summation->isBad())
    {
      IssueAdvisory(*summation << ": unable to make module summation " << quoted(name)
                               << " due to earlier errors.");
      summation->removeUser(this);
      summation->destroyWithDependents();
      return nullptr;
    }
  moduleMap[nameCode] = summation;
  return summation;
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
  auto i = moduleMap.find(module->id());
  if (i != moduleMap.end() && i->second == module)
    moduleMap.erase(i);
}
