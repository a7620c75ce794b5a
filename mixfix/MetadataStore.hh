// The side store of what a module's statements and operator declarations
// carry but rewriting never reads: metadata strings and print attributes.
//
// Keys are 64 bits. A statement's key is its item type ORed with its index
// within the module; an operator declaration's key is its declaration
// index shifted up 32 bits ORed with the symbol's index. Symbol indices
// stay far below the item types, so the two kinds of key never meet.
#ifndef QUIVE_MIXFIX_METADATA_STORE_HH
#define QUIVE_MIXFIX_METADATA_STORE_HH

#include <cstdint>
#include <map>

#include "foundation/Vector.hh"
#include "mixfix/PrintAttribute.hh"

class ModuleItem;
class PreEquation;
class Sort;
class Symbol;

class MetadataStore
{
public:
  enum ItemType
  {
    MEMB_AX = 0x10000000,
    EQUATION = 0x20000000,
    RULE = 0x30000000
  };

  // A metadata code of -1 means none and records nothing.
  void insertMetadata(int itemType, const ModuleItem* item, int metadata);
  int getMetadata(int itemType, const ModuleItem* item) const;
  void insertOpDeclMetadata(const Symbol* symbol, int declNr, int metadata);
  int getOpDeclMetadata(const Symbol* symbol, int declNr) const;

  // names and sorts run in parallel: a null sort marks a string literal.
  void insertPrintAttribute(int itemType,
                            const PreEquation* statement,
                            const Vector<int>& names,
                            const Vector<Sort*>& sorts);
  const PrintAttribute* getPrintAttribute(int itemType, const ModuleItem* item) const;

private:
  static std::int64_t statementKey(int itemType, const ModuleItem* item);
  static std::int64_t opDeclKey(const Symbol* symbol, int declNr);

  std::map<std::int64_t, int> metadataMap;
  std::map<std::int64_t, PrintAttribute> printAttributeMap;
};

#endif
