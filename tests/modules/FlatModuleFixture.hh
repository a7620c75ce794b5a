// What the module tests share: the keyword tokens, a user that counts the
// notices it gets, and the stages that flatten a module built through the
// API with its imports.
#ifndef QUIVE_TESTS_MODULES_FLAT_MODULE_FIXTURE_HH
#define QUIVE_TESTS_MODULES_FLAT_MODULE_FIXTURE_HH

#include <gtest/gtest.h>

#include "mixfix/SharedTokens.hh"
#include "modules/VisibleModule.hh"

class FlatModuleFixture : public testing::Test
{
protected:
  struct Watcher : Entity::User
  {
    int notices = 0;
    void entityDying(Entity*) override { ++notices; }
  };

  void SetUp() override { SharedTokens::initialize(); }

  // Flattens m with its imports, with one own sort unless sortName is null.
  static void
  flatten(VisibleModule* m, const char* sortName)
  {
    m->importSorts();
    if (sortName != nullptr)
      m->addSort(Token::encode(sortName));
    m->closeSortSet();
    m->importOps();
    m->closeSignature();
    m->importFixUps();
    m->closeFixUps();
    m->closeOwnStatements();
    m->resetImportPhase();
  }
};

#endif
