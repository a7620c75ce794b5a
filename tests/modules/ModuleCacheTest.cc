// The module cache: summations made once under their canonical name, the
// type of a summation, bad summations, and how cached modules leave the
// cache (a summand dies, a purge finds them unused, the cache goes).
#include <sstream>
#include <string>

#include "core/sorts/Sort.hh"
#include "modules/ModuleCache.hh"
#include "FlatModuleFixture.hh"

namespace
{
class ModuleCacheTest : public FlatModuleFixture
{
protected:
  // A module flattened with its imports, with one own sort unless
  // sortName is null.
  static VisibleModule*
  module(const char* name,
         int type = MixfixModule::FUNCTIONAL_MODULE,
         const char* sortName = nullptr,
         ImportModule* import = nullptr)
  {
    auto* m = new VisibleModule(Token::encode(name), type, nullptr);
    if (import != nullptr)
      m->addImport(import, ImportModule::INCLUDING, LineNumber::AUTOMATIC);
    flatten(m, sortName);
    return m;
  }

  std::string
  listing() const
  {
    std::ostringstream s;
    cache.listCachedModules(s);
    return s.str();
  }

  ImportModule*
  sum(std::initializer_list<ImportModule*> summands)
  {
    Vector<ImportModule*> v;
    for (ImportModule* m : summands)
      v.append(m);
    return cache.cacheSummation(v);
  }

  ModuleCache cache;
};
}

TEST_F(ModuleCacheTest, SummandsInAnyOrderAndRepeatedGiveOneModuleNamedInNameCodeOrder)
{
  // Zed's name enters the token table before Ay's.
  VisibleModule* zed = module("Zed", MixfixModule::FUNCTIONAL_MODULE, "Zs");
  VisibleModule* ay = module("Ay", MixfixModule::FUNCTIONAL_MODULE, "As");
  ImportModule* summation = sum({ay, zed});
  ASSERT_NE(summation, nullptr);
  EXPECT_STREQ(Token::name(summation->id()), "Zed + Ay");
  EXPECT_EQ(summation->getOrigin(), ImportModule::SUMMATION);
  EXPECT_EQ(summation->getLineNumber(), LineNumber::AUTOMATIC);
  EXPECT_EQ(summation->getStatus(), Module::FIXUPS_DONE);
  const Vector<Sort*>& sorts = summation->getSorts();
  ASSERT_EQ(summation->getNrUserSorts(), 2);
  EXPECT_STREQ(Token::name(sorts[0]->id()), "Zs");
  EXPECT_STREQ(Token::name(sorts[1]->id()), "As");

  EXPECT_EQ(sum({zed, ay}), summation);
  EXPECT_EQ(sum({ay, zed, ay}), summation);
  EXPECT_EQ(sum({zed, zed, ay, ay}), summation);
  // One distinct summand is that module itself; nothing is cached for it.
  EXPECT_EQ(sum({ay}), ay);
  EXPECT_EQ(sum({zed, zed}), zed);
  EXPECT_EQ(listing(), "fmod Zed + Ay\n");

  // A summand's death takes the summation out of the cache.
  zed->destroyWithDependents();
  EXPECT_EQ(listing(), "");
  EXPECT_FALSE(ay->hasUsers());
  ay->destroyWithDependents();
}

TEST_F(ModuleCacheTest, TheTypeOfASummationIsTheOrOfItsSummandsTypes)
{
  struct Case
  {
    int first;
    int second;
    const char* listed;
  };
  const Case cases[] = {
    {MixfixModule::FUNCTIONAL_MODULE, MixfixModule::FUNCTIONAL_MODULE, "fmod T1 + T2\n"},
    {MixfixModule::FUNCTIONAL_MODULE, MixfixModule::SYSTEM_MODULE, "mod T1 + T2\n"},
    {MixfixModule::FUNCTIONAL_MODULE, MixfixModule::FUNCTIONAL_THEORY, "fth T1 + T2\n"},
    {MixfixModule::SYSTEM_MODULE, MixfixModule::FUNCTIONAL_THEORY, "th T1 + T2\n"},
    {MixfixModule::FUNCTIONAL_THEORY, MixfixModule::SYSTEM_THEORY, "th T1 + T2\n"},
  };
  for (const Case& c : cases)
    {
      VisibleModule* first = module("T1", c.first);
      VisibleModule* second = module("T2", c.second);
      ImportModule* summation = sum({first, second});
      ASSERT_NE(summation, nullptr);
      EXPECT_EQ(summation->getModuleType(), c.first | c.second);
      EXPECT_EQ(listing(), c.listed);
      first->destroyWithDependents();
      second->destroyWithDependents();
      EXPECT_EQ(listing(), "");
    }
}

TEST_F(ModuleCacheTest, ABadSummationIsReportedDestroyedAndNotCached)
{
  // Sort S reaches the summed theory both from a module and from a theory.
  VisibleModule* base = module("BadBase", MixfixModule::FUNCTIONAL_MODULE, "S");
  VisibleModule* fromModule = module("BadT1", MixfixModule::FUNCTIONAL_THEORY, nullptr, base);
  VisibleModule* own = module("BadT2", MixfixModule::FUNCTIONAL_THEORY, "S");
  testing::internal::CaptureStderr();
  EXPECT_EQ(sum({fromModule, own}), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("this renders theory BadT1 + BadT2 unusable.\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Advisory: <automatic>: unable to make module summation BadT1 + BadT2 due to earlier errors.\n"),
            std::string::npos)
    << err;
  EXPECT_EQ(listing(), "");
  // The summation let go of its summands before it went.
  EXPECT_FALSE(fromModule->hasUsers());
  EXPECT_FALSE(own->hasUsers());
  base->destroyWithDependents();
  own->destroyWithDependents();
}

TEST_F(ModuleCacheTest, APurgeDestroysWhatOnlyTheCacheUsesAndWhatThatFrees)
{
  VisibleModule* a = module("PA");
  VisibleModule* b = module("PB");
  VisibleModule* c = module("PC");
  ImportModule* inner = sum({a, b});
  ImportModule* outer = sum({inner, c});
  ASSERT_NE(outer, nullptr);
  // Listed in name-code order: the inner name was made first.
  EXPECT_EQ(listing(), "fmod PA + PB\nfmod PC + PA + PB\n");

  VisibleModule* user = module("PUser", MixfixModule::FUNCTIONAL_MODULE, nullptr, outer);
  cache.purgeUnusedModules();
  EXPECT_EQ(listing(), "fmod PA + PB\nfmod PC + PA + PB\n");

  // Once the user is gone the outer summation is unused; destroying it
  // leaves the inner one unused too, although it comes first.
  user->destroyWithDependents();
  cache.purgeUnusedModules();
  EXPECT_EQ(listing(), "");
  for (VisibleModule* m : {a, b, c})
    {
      EXPECT_FALSE(m->hasUsers());
      m->destroyWithDependents();
    }
}

TEST_F(ModuleCacheTest, ModulesStillCachedDieWithTheCache)
{
  Watcher watcher;
  VisibleModule* a = module("GoneA");
  VisibleModule* b = module("GoneB");
  {
    ModuleCache local;
    Vector<ImportModule*> summands;
    summands.append(a);
    summands.append(b);
    ImportModule* summation = local.cacheSummation(summands);
    ASSERT_NE(summation, nullptr);
    summation->addUser(&watcher);
  }
  EXPECT_EQ(watcher.notices, 1);
  EXPECT_FALSE(a->hasUsers());
  a->destroyWithDependents();
  b->destroyWithDependents();
}
