// The most-recently-used cache of the modules that meta-modules came down
// into: a descent operation given a meta-module equal to one it was given
// lately uses the module built then instead of building it again.
//
// Invariant: at most cacheSize() entries, most recently used first; each
// key is a root of the meta-module dag the module was built from, and the
// cache is a registered user of each module it holds, so that a module
// that goes away for another reason (a module it imports is redefined)
// takes its entry with it. Discarding a module of its own (eviction,
// flush), the cache clears the entry's module first, so that the module's
// death finds no entry to remove.
//
// The size is one value for the whole process: 4, or the value of the
// environment variable QUIVE_META_MODULE_CACHE_SIZE when it is a number
// from 1 to 1024, read when the first cache is made.
#ifndef QUIVE_META_META_MODULE_CACHE_HH
#define QUIVE_META_META_MODULE_CACHE_HH

#include "foundation/Vector.hh"
#include "modules/Entity.hh"

class DagNode;
class DagRoot;
class MetaModule;

class MetaModuleCache : public Entity::User
{
public:
  static constexpr int DEFAULT_SIZE = 4;
  static constexpr int MAX_SIZE = 1024;

  MetaModuleCache();
  MetaModuleCache(const MetaModuleCache&) = delete;
  MetaModuleCache& operator=(const MetaModuleCache&) = delete;
  ~MetaModuleCache();

  // The module built from a meta-module equal to `metaModule` (the same
  // node is looked for first), moved to the front; null when none is held.
  MetaModule* find(DagNode* metaModule);
  // A module just built from `metaModule`, in front; the least recently
  // used one is discarded when the cache is full.
  void insert(DagNode* metaModule, MetaModule* module);
  // Discards every module held.
  void flush();
  void entityDying(Entity* entity) override;

  int getNrEntries() const { return cache.length(); }
  // The size every cache has, reading the environment the first time.
  static int cacheSize();
  // What a setting of the size variable gives: its value when it is a
  // number in 1 .. MAX_SIZE, else DEFAULT_SIZE.
  static int sizeFromSetting(const char* setting);

private:
  struct Pair
  {
    DagRoot* dag;
    MetaModule* module;
  };

  Vector<Pair> cache;
  static int size;
};

#endif
