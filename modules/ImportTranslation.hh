// The symbol map that carries sorts, symbols and terms of one module into
// a module that imports it: every item is found in the target by its name
// and the kinds named by its sorts' names. Translations are short-lived,
// one per donating module in a walk; the cache of translated symbols is
// valid only for its target.
//
// The target holds every sort and symbol that the donor can give it,
// because the donor's signature reached it before any fix-up or statement
// is translated; a symbol that cannot be found is an internal error.
#ifndef QUIVE_MODULES_IMPORT_TRANSLATION_HH
#define QUIVE_MODULES_IMPORT_TRANSLATION_HH

#include <unordered_map>

#include "core/SymbolMap.hh"

class ImportModule;
class Sort;

class ImportTranslation : public SymbolMap
{
public:
  explicit ImportTranslation(ImportModule* target) : target(target) {}

  Sort* translateSort(const Sort* sort) const;
  int translateLabel(int label) const { return label; }

  Symbol* translateSymbol(Symbol* symbol) override;
  Term* translateTerm(const Term* term) override;
  Symbol* findTargetSymbol(Symbol* symbol) override;

private:
  Symbol* mapSymbol(Symbol* symbol) const;

  ImportModule* const target;
  std::unordered_map<Symbol*, Symbol*> symbolCache;
};

#endif
