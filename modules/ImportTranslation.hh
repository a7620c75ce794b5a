// The symbol map that carries sorts, labels, symbols and terms of one
// module into a module that imports it or is derived from it.
//
// A translation holds a chain of (renaming, module) pairs: renaming k
// turns the names of the module before it into those of module k, and the
// last module is the target. The first pair is the one nearest to the
// module where the items were declared, and names pass through the
// renamings first to last (a null renaming renames nothing). An item is
// then found in the target by its name and the kinds named by its sorts'
// names. A renaming may map an operator to a term; its occurrences are
// replaced by that term with the occurrence's arguments put in for the
// term's variables.
//
// Translations are short-lived, one per donating module in a walk; the
// cache of translated symbols is valid only for the chain and target it
// was filled for. The target holds every sort and symbol that the chain
// can give it, because the signature reached it through the same
// renamings before any fix-up or statement is translated; a symbol that
// cannot be found is an internal error.
#ifndef QUIVE_MODULES_IMPORT_TRANSLATION_HH
#define QUIVE_MODULES_IMPORT_TRANSLATION_HH

#include <unordered_map>
#include <vector>

#include "core/SymbolMap.hh"
#include "foundation/Vector.hh"

class ImportModule;
class Renaming;
class Sort;

class ImportTranslation : public SymbolMap
{
public:
  ImportTranslation(ImportModule* target, const Renaming* renaming);

  // Adds a pair nearer to where the items were declared.
  void prepend(const Renaming* renaming, ImportModule* module);

  Sort* translateSort(const Sort* sort) const;
  int translateLabel(int label) const;

  Symbol* translateSymbol(Symbol* symbol) override;
  Term* translateTerm(const Term* term) override;
  Symbol* findTargetSymbol(Symbol* symbol) override;

private:
  struct Pair
  {
    const Renaming* renaming;
    ImportModule* module;
  };

  ImportTranslation(std::vector<Pair>::const_iterator begin, std::vector<Pair>::const_iterator end);

  ImportModule* target() const { return chain.back().module; }
  int translateSortName(int name) const;
  // The target's symbol for a symbol of the source; null when a renaming
  // of the chain maps it to a term, with that pair's position and the
  // mapping's number.
  Symbol* mapSymbol(Symbol* symbol, int& termPair, int& termMapping) const;
  // The target's symbol named and typed like a symbol of some module,
  // with no renaming.
  Symbol* findByName(Symbol* symbol) const;

  std::vector<Pair> chain;
  std::unordered_map<Symbol*, Symbol*> symbolCache;
};

#endif
