// The cache of meta-modules that came down: look-up by the meta-module's
// dag, most recently used first.
#include "meta/MetaModuleCache.hh"

#include <cstdlib>

#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "meta/MetaModule.hh"

int MetaModuleCache::size = -1;

int
MetaModuleCache::sizeFromSetting(const char* setting)
{
  if (setting == nullptr)
    return DEFAULT_SIZE;
  int value = std::atoi(setting);
  return (value >= 1 && value <= MAX_SIZE) ? value : DEFAULT_SIZE;
}

int
MetaModuleCache::cacheSize()
{
  if (size == -1)
    size = sizeFromSetting(std::getenv("QUIVE_META_MODULE_CACHE_SIZE"));
  return size;
}

MetaModuleCache::MetaModuleCache()
{
  cacheSize();
}

MetaModuleCache::~MetaModuleCache()
{
  flush();
}

MetaModule*
MetaModuleCache::find(DagNode* metaModule)
{
  int nrEntries = cache.length();
  int found = -1;
  for (int i = 0; i < nrEntries; ++i)
    {
      if (cache[i].dag->getNode() == metaModule)
        {
          found = i;
          break;
        }
    }
  if (found == -1)
    {
      Symbol* top = metaModule->symbol();
      for (int i = 0; i < nrEntries; ++i)
        {
          DagNode* key = cache[i].dag->getNode();
          if (key->symbol() == top && key->compareArguments(metaModule) == 0)
            {
              found = i;
              break;
            }
        }
      if (found == -1)
        return nullptr;
    }
  Pair hit = cache[found];
  for (int i = found; i > 0; --i)
    cache[i] = cache[i - 1];
  cache[0] = hit;
  return hit.module;
}

void
MetaModuleCache::insert(DagNode* metaModule, MetaModule* module)
{
  if (cache.length() == cacheSize())
    {
      Pair& last = cache[cache.length() - 1];
      delete last.dag;
      MetaModule* evicted = last.module;
      // Cleared before the module goes, so that its death finds nothing.
      last.dag = nullptr;
      last.module = nullptr;
      evicted->discard();
      // Any entry the discarded module took with it was before this one,
      // which is still the last.
      cache.contractTo(cache.length() - 1);
    }
  int nrEntries = cache.length();
  cache.expandTo(nrEntries + 1);
  for (int i = nrEntries; i > 0; --i)
    cache[i] = cache[i - 1];
  cache[0] = {new DagRoot(metaModule), module};
}

void
MetaModuleCache::flush()
{
  // Entries may leave while modules go (one module's death can end
  // another's): take them from the back, one at a time.
  while (!cache.empty())
    {
      int last = cache.length() - 1;
      Pair entry = cache[last];
      cache.contractTo(last);
      delete entry.dag;
      if (entry.module != nullptr)
        entry.module->discard();
    }
}

void
MetaModuleCache::entityDying(Entity* entity)
{
  int nrEntries = cache.length();
  for (int i = 0; i < nrEntries; ++i)
    {
      if (static_cast<Entity*>(cache[i].module) == entity)
        {
          delete cache[i].dag;
          for (int j = i + 1; j < nrEntries; ++j)
            cache[j - 1] = cache[j];
          cache.contractTo(nrEntries - 1);
          return;
        }
    }
}
