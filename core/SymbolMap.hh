// A translation of symbols and terms from one module into another, used
// when terms are copied into a module made from another one.
#ifndef QUIVE_CORE_SYMBOL_MAP_HH
#define QUIVE_CORE_SYMBOL_MAP_HH

class Symbol;
class Term;

class SymbolMap
{
public:
  virtual ~SymbolMap() = default;

  // The corresponding symbol, or null when the symbol maps to a term.
  virtual Symbol* translateSymbol(Symbol* symbol) = 0;
  virtual Term* translateTerm(const Term* term) = 0;
  // The target symbol with the same name and kinds, without renaming.
  virtual Symbol* findTargetSymbol(Symbol* symbol) = 0;
};

#endif
