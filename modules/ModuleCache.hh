// The cache of derived modules: summations, renamed copies, parameter
// copies and instantiations, each made once and found again by its
// canonical name.
//
// Invariant: the map holds exactly the live derived modules that the cache
// made, under the token code of their canonical name, and the cache is a
// registered user of each of them (it is the first user given to the
// module's constructor), so a module's death removes its entry and no
// entry ever dangles. A cached module stays while anything else uses it;
// purgeUnusedModules() destroys the ones that only the cache still uses.
#ifndef QUIVE_MODULES_MODULE_CACHE_HH
#define QUIVE_MODULES_MODULE_CACHE_HH

#include <iosfwd>
#include <map>

#include "foundation/Vector.hh"
#include "modules/Entity.hh"

class ImportModule;
class Renaming;
class View;

class ModuleCache : public Entity::User
{
public:
  ModuleCache() = default;
  ModuleCache(const ModuleCache&) = delete;
  ModuleCache& operator=(const ModuleCache&) = delete;
  // Destroys the modules still cached, so that none outlives the cache
  // it would tell of its death.
  ~ModuleCache();

  // Each answers the cached or new module, or null when it could not be
  // made. The renaming stays the caller's.
  ImportModule* cacheRenamedCopy(ImportModule* module, Renaming* renaming);
  ImportModule* cacheParameterCopy(int parameterName, ImportModule* theory);
  // One entry per parameter of the module in both vectors: a view, or null
  // with the name of the enclosing module's parameter given instead.
  ImportModule* cacheInstantiation(ImportModule* module,
                                   const Vector<View*>& views,
                                   const Vector<int>& parameterArgs);
  ImportModule* cacheSummation(const Vector<ImportModule*>& summands);

  void purgeUnusedModules();
  void listCachedModules(std::ostream& s) const;
  void entityDying(Entity* entity) override;

private:
  // Enters a new derived module under its name, or, when it is bad,
  // reports it as `what` and destroys it; null then.
  ImportModule* cacheDerived(int nameCode, ImportModule* module, const char* what);

  // Canonical name code to module, in name-code order.
  std::map<int, ImportModule*> moduleMap;
};

#endif
