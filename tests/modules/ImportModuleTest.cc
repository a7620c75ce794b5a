// Import modules: which importations the module types permit, parameters
// whose theory is unfit, flattening a diamond, and destruction with
// dependents under protection.
#include <string>

#include "core/sorts/Sort.hh"
#include "FlatModuleFixture.hh"

namespace
{
// Builds small modules through the API, connects them with addImport() or addParameter(), and
// checks both the resulting module and the exact warnings captured from stderr. Modules come from
// module() as raw pointers and are ended with destroyWithDependents(), not delete. The first tests
// destroy the importer before the module it imports; the last one starts from the base to see the
// destruction spread to its importers.
class ImportModuleTest : public FlatModuleFixture
{
protected:
  static VisibleModule*
  module(const char* name, int type, Entity::User* user = nullptr)
  {
    return new VisibleModule(Token::encode(name), type, user);
  }
};
}

TEST_F(ImportModuleTest, ImportationsThatTheModuleTypesPermit)
{
  // Rows: importer fmod, mod, fth, th; columns: the imported module.
  const bool permitted[4][4] = {
    {true, false, false, false},
    {true, true, false, false},
    {true, false, true, false},
    {true, true, true, true},
  };
  // The loop counters serve as module types as well as indices, so both tables rely on the types 0
  // to 3 being fmod, mod, fth and th in that order.
  const char* const keywords[] = {"fmod", "mod", "fth", "th"};
  for (int importer = 0; importer < 4; ++importer)
    {
      for (int imported = 0; imported < 4; ++imported)
        {
          VisibleModule* a = module("A", imported);
          VisibleModule* b = module("B", importer);
          testing::internal::CaptureStderr();
          // INCLUDING is the mode that theories accept, so the only warning that can be expected
          // here is the one about the pair of module types.
          b->addImport(a, ImportModule::INCLUDING, LineNumber::AUTOMATIC);
          std::string err = testing::internal::GetCapturedStderr();
          EXPECT_EQ(b->getImportedModules().length(), permitted[importer][imported] ? 1 : 0);
          std::string expected = permitted[importer][imported]
                                   ? ""
                                   : std::string("Warning: <automatic>: importation of ") + keywords[imported] +
                                       " by " + keywords[importer] + " not allowed.  Recovering by ignoring import.\n";
          EXPECT_EQ(err, expected) << keywords[importer] << " importing " << keywords[imported];
          // The importer goes first: destroying a while b still imports it would take b along, and
          // b could not be used afterwards.
          b->destroyWithDependents();
          a->destroyWithDependents();
        }
    }
}

TEST_F(ImportModuleTest, TheoriesAreIncludedWhateverTheMode)
{
  VisibleModule* theory = module("T", MixfixModule::FUNCTIONAL_THEORY);
  VisibleModule* importer = module("U", MixfixModule::FUNCTIONAL_THEORY);
  testing::internal::CaptureStderr();
  // The pair of types is permitted and only the mode is wrong, so the import is kept with its mode
  // changed, not dropped as in the test above.
  importer->addImport(theory, ImportModule::PROTECTING, LineNumber::AUTOMATIC);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: <automatic>: theories may only be imported using the including importation mode. Recovering "
            "by treating mode as including.\n");
  EXPECT_EQ(importer->getImportedModules().length(), 1);
  importer->destroyWithDependents();
  theory->destroyWithDependents();
}

TEST_F(ImportModuleTest, AParameterThatIsNoFitTheoryMakesTheModuleBad)
{
  struct Case
  {
    int moduleType;
    int theoryType;
    bool bad;
  };
  // The third row fails because a parameter needs a theory, the fourth because a functional module
  // cannot take a system theory.
  const Case cases[] = {
    {MixfixModule::FUNCTIONAL_MODULE, MixfixModule::FUNCTIONAL_THEORY, false},
    {MixfixModule::SYSTEM_MODULE, MixfixModule::SYSTEM_THEORY, false},
    {MixfixModule::FUNCTIONAL_MODULE, MixfixModule::FUNCTIONAL_MODULE, true},
    {MixfixModule::FUNCTIONAL_MODULE, MixfixModule::SYSTEM_THEORY, true},
  };
  for (const Case& c : cases)
    {
      VisibleModule* theory = module("T", c.theoryType);
      VisibleModule* m = module("M", c.moduleType);
      Token x;
      x.tokenize(Token::encode("X"), LineNumber::AUTOMATIC);
      testing::internal::CaptureStderr();
      m->addParameter(x, theory);
      // The repeated name is refused in every row, so the count stays at 1 and X keeps index 0. An
      // unfit theory marks the module as bad, but its parameter is still counted.
      m->addParameter(x, theory);
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(m->isBad(), c.bad);
      EXPECT_EQ(m->getNrParameters(), 1);
      EXPECT_EQ(m->findParameterIndex(x.getCode()), 0);
      EXPECT_NE(err.find("there is already a parameter called X. Recovering by ignoring parameter."),
                std::string::npos);
      EXPECT_EQ(err.find("not allowed.") != std::string::npos, c.bad);
      m->destroyWithDependents();
      theory->destroyWithDependents();
    }
}

TEST_F(ImportModuleTest, ADiamondDonatesOnceAndDiesWithItsBase)
{
  // Declared before the modules and alive until the test ends, so it can still receive the notice
  // about a.
  Watcher watcher;
  VisibleModule* d = module("D", MixfixModule::FUNCTIONAL_MODULE);
  flatten(d, "Ds");
  VisibleModule* b = module("B", MixfixModule::FUNCTIONAL_MODULE);
  b->addImport(d, ImportModule::PROTECTING, LineNumber::AUTOMATIC);
  flatten(b, "Bs");
  VisibleModule* e = module("E", MixfixModule::FUNCTIONAL_MODULE);
  e->addImport(d, ImportModule::PROTECTING, LineNumber::AUTOMATIC);
  flatten(e, "Es");
  VisibleModule* a = module("A", MixfixModule::FUNCTIONAL_MODULE, &watcher);
  // The order of these two imports fixes the order of the sorts: b brings Ds and Bs, and e then
  // adds only Es, since Ds is already there.
  a->addImport(b, ImportModule::PROTECTING, LineNumber::AUTOMATIC);
  a->addImport(e, ImportModule::PROTECTING, LineNumber::AUTOMATIC);
  testing::internal::CaptureStderr();
  flatten(a, "As");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // D's sort comes first and once, then B's, E's and A's own.
  const Vector<Sort*>& sorts = a->getSorts();
  // Fatal on failure, because the loop below reads four entries.
  ASSERT_EQ(a->getNrUserSorts(), 4);
  const char* const names[] = {"Ds", "Bs", "Es", "As"};
  for (int i = 0; i < 4; ++i)
    EXPECT_STREQ(Token::name(sorts[i]->id()), names[i]);
  EXPECT_EQ(a->getNrImportedSorts(), 3);

  // A protected importer outlives the destruction of its base: it is
  // doomed, and the release that ends its protection deletes it.
  a->protect();
  // This ends b and e too, so none of the three pointers may be used from here on. Only a is still
  // valid, thanks to its protection.
  d->destroyWithDependents();
  // One notice, although a depends on d through both b and e.
  EXPECT_EQ(watcher.notices, 1);
  EXPECT_TRUE(a->isDoomed());
  // True reports that the module was deleted, so a needs no destroyWithDependents() and must not
  // be touched again.
  EXPECT_TRUE(a->releaseProtection());
}
