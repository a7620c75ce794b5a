// The meta-module cache: look-up by the same node and by an equal one, the
// most recently used first, eviction and flushing that discard, entries
// that leave when their module dies elsewhere, the size a setting gives;
// and the fix-up stack of a meta-module, last in first out.
#include <algorithm>
#include <vector>

#include "MetaModuleFixture.hh"
#include "meta/MetaModule.hh"
#include "meta/MetaModuleCache.hh"

namespace
{
// Hears of every module that dies.
class DeathWatch : public Entity::User
{
public:
  void entityDying(Entity* entity) override { dead.push_back(entity); }
  bool saw(Entity* entity) const { return std::find(dead.begin(), dead.end(), entity) != dead.end(); }

  std::vector<Entity*> dead;
};

class MetaModuleCacheTest : public MetaModuleFixture
{
protected:
  // A stand-in for a meta-module: g applied n times to a.
  DagNode*
  key(int n)
  {
    DagNode* d = apply(a, {});
    for (int i = 0; i < n; ++i)
      d = apply(g, {d});
    return d;
  }

  MetaModule*
  made(const char* name)
  {
    auto* m = new MetaModule(Token::encode(name), MixfixModule::FUNCTIONAL_MODULE, &cache, nullptr);
    m->addUser(&watch);
    return m;
  }

  // Declared first so that it outlives the cache, whose modules tell it of
  // their deaths when the cache goes.
  DeathWatch watch;
  MetaModuleCache cache;
};

TEST_F(MetaModuleCacheTest, AnEqualNodeFindsTheModuleOfTheSameNode)
{
  DagNode* first = key(1);
  MetaModule* m = made("M");
  cache.insert(first, m);
  EXPECT_EQ(cache.find(first), m);
  DagNode* equal = key(1);
  ASSERT_NE(equal, first);
  EXPECT_EQ(cache.find(equal), m);
  EXPECT_EQ(cache.find(key(2)), nullptr);
  EXPECT_EQ(cache.getNrEntries(), 1);
}

TEST_F(MetaModuleCacheTest, TheLeastRecentlyUsedModuleIsDiscardedWhenFull)
{
  int size = MetaModuleCache::cacheSize();
  Vector<DagNode*> keys;
  Vector<MetaModule*> modules;
  for (int i = 0; i < size; ++i)
    {
      keys.append(key(i));
      modules.append(made("M"));
      cache.insert(keys[i], modules[i]);
    }
  // A hit makes the oldest the most recent: the next oldest goes.
  EXPECT_EQ(cache.find(keys[0]), modules[0]);
  MetaModule* newest = made("N");
  DagNode* newKey = key(size);
  cache.insert(newKey, newest);
  EXPECT_EQ(cache.getNrEntries(), size);
  if (size > 1)
    {
      EXPECT_TRUE(watch.saw(modules[1]));
      EXPECT_EQ(cache.find(key(1)), nullptr);
    }
  EXPECT_FALSE(watch.saw(modules[0]));
  EXPECT_EQ(cache.find(keys[0]), modules[0]);
  EXPECT_EQ(cache.find(newKey), newest);
}

TEST_F(MetaModuleCacheTest, AModuleThatDiesElsewhereLeavesItsEntry)
{
  MetaModule* m1 = made("M1");
  MetaModule* m2 = made("M2");
  cache.insert(key(1), m1);
  cache.insert(key(2), m2);
  // As when a module it imports is redefined.
  m1->discard();
  EXPECT_TRUE(watch.saw(m1));
  EXPECT_EQ(cache.getNrEntries(), 1);
  EXPECT_EQ(cache.find(key(1)), nullptr);
  EXPECT_EQ(cache.find(key(2)), m2);
}

TEST_F(MetaModuleCacheTest, FlushingDiscardsEveryModule)
{
  MetaModule* m1 = made("M1");
  MetaModule* m2 = made("M2");
  cache.insert(key(1), m1);
  cache.insert(key(2), m2);
  cache.flush();
  EXPECT_EQ(cache.getNrEntries(), 0);
  EXPECT_TRUE(watch.saw(m1));
  EXPECT_TRUE(watch.saw(m2));
  EXPECT_EQ(cache.find(key(1)), nullptr);
}

TEST(MetaModuleCacheSize, OnlyANumberFromOneTo1024IsASize)
{
  const struct
  {
    const char* setting;
    int size;
  } cases[] = {{nullptr, 4}, {"1", 1},   {"17", 17}, {"1024", 1024}, {"0", 4}, {"1025", 4},
               {"-3", 4},    {"abc", 4}, {"", 4},    {"12abc", 12}};
  for (const auto& c : cases)
    EXPECT_EQ(MetaModuleCache::sizeFromSetting(c.setting), c.size) << (c.setting == nullptr ? "unset" : c.setting);
}

TEST_F(MetaModuleCacheTest, FixUpsComeBackLastFirst)
{
  MetaModule m(Token::encode("M"), MixfixModule::FUNCTIONAL_MODULE, nullptr, nullptr);
  DagNode* identity = key(0);
  DagNode* hooks = key(1);
  Vector<Sort*> domainAndRange;
  domainAndRange.append(s);
  domainAndRange.append(nullptr);
  m.addComplexSymbol(MetaModule::POLYMORPH, 3, nullptr, hooks, domainAndRange);
  m.addComplexSymbol(MetaModule::BUBBLE, 7, identity, nullptr);
  domainAndRange.contractTo(0);

  int kind;
  int index;
  DagNode* i;
  DagNode* h;
  Vector<Sort*> sorts;
  ASSERT_TRUE(m.removeComplexSymbol(kind, index, i, h, sorts));
  EXPECT_EQ(kind, MetaModule::BUBBLE);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(i, identity);
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(sorts.empty());
  ASSERT_TRUE(m.removeComplexSymbol(kind, index, i, h, sorts));
  EXPECT_EQ(kind, MetaModule::POLYMORPH);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(h, hooks);
  ASSERT_EQ(sorts.length(), 2);
  EXPECT_EQ(sorts[0], s);
  EXPECT_EQ(sorts[1], nullptr);
  EXPECT_FALSE(m.removeComplexSymbol(kind, index, i, h, sorts));
}
}  // namespace
