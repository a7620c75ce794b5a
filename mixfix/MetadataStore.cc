// Metadata and print attributes by item key.
#include "mixfix/MetadataStore.hh"

#include "core/ModuleItem.hh"
#include "core/statements/PreEquation.hh"
#include "core/Symbol.hh"

// Files metadata codes and print attributes in two maps, under 64-bit keys that the private key
// functions build from an item or symbol. The getters rebuild the same key, so a lookup finds an
// entry only with the item type it was stored under.
std::int64_t
MetadataStore::statementKey(int itemType, const ModuleItem* item)
{
  return static_cast<std::int64_t>(itemType | item->getIndexWithinModule());
}

std::int64_t
MetadataStore::opDeclKey(const Symbol* symbol, int declNr)
{
  // Widening comes before the shift, since shifting a 32-bit int by 32 is undefined. Declaration 2
  // of symbol 7 gets key 0x200000007.
  return (static_cast<std::int64_t>(declNr) << 32) | symbol->getIndexWithinModule();
}

void
MetadataStore::insertMetadata(int itemType, const ModuleItem* item, int metadata)
{
  // Passing -1 does not erase: an earlier code for the item stays.
  if (metadata != -1)
    metadataMap[statementKey(itemType, item)] = metadata;
}

int
MetadataStore::getMetadata(int itemType, const ModuleItem* item) const
{
  auto i = metadataMap.find(statementKey(itemType, item));
  return i == metadataMap.end() ? -1 : i->second;
}

void
MetadataStore::insertOpDeclMetadata(const Symbol* symbol, int declNr, int metadata)
{
  if (metadata != -1)
    metadataMap[opDeclKey(symbol, declNr)] = metadata;
}

int
MetadataStore::getOpDeclMetadata(const Symbol* symbol, int declNr) const
{
  auto i = metadataMap.find(opDeclKey(symbol, declNr));
  return i == metadataMap.end() ? -1 : i->second;
}

void
MetadataStore::insertPrintAttribute(int itemType,
                                    const PreEquation* statement,
                                    const Vector<int>& names,
                                    const Vector<Sort*>& sorts)
{
  printAttributeMap[statementKey(itemType, statement)].fillOut(*statement, names, sorts);
}

const PrintAttribute*
MetadataStore::getPrintAttribute(int itemType, const ModuleItem* item) const
{
  auto i = printAttributeMap.find(statementKey(itemType, item));
  // The pointer goes into the map's own node, so later insertions leave it valid.
  return i == printAttributeMap.end() ? nullptr : &i->second;
}
