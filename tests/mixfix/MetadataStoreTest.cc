// Metadata of statements and operator declarations.
#include <gtest/gtest.h>

#include "core/ModuleItem.hh"
#include "mixfix/MetadataStore.hh"

// Checks that metadata is looked up by both item type and item, that storing -1 leaves no entry,
// and that a second insert wins.
TEST(MetadataStoreTest, StatementsAndDeclarationsKeepSeparateEntries)
{
  MetadataStore store;
  ModuleItem equation;
  equation.setModuleInfo(nullptr, 3);
  ModuleItem rule;
  // Both items carry the number 3, so only the item type can keep their entries apart.
  rule.setModuleInfo(nullptr, 3);

  store.insertMetadata(MetadataStore::EQUATION, &equation, 17);
  store.insertMetadata(MetadataStore::RULE, &rule, -1);  // none: no entry
  EXPECT_EQ(store.getMetadata(MetadataStore::EQUATION, &equation), 17);
  EXPECT_EQ(store.getMetadata(MetadataStore::RULE, &rule), -1);
  EXPECT_EQ(store.getMetadata(MetadataStore::MEMB_AX, &equation), -1);

  store.insertMetadata(MetadataStore::EQUATION, &equation, 18);  // replaces
  EXPECT_EQ(store.getMetadata(MetadataStore::EQUATION, &equation), 18);
  EXPECT_EQ(store.getPrintAttribute(MetadataStore::EQUATION, &equation), nullptr);
}
