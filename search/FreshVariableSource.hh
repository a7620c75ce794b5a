// The program's source of fresh variables, for unification, narrowing and
// variants: their names, the variable symbols of their sorts, and the test
// of the user variable names that could clash with them.
//
// Fresh variable i of a family is named "#" (family 0) or "%" (family 1)
// followed by the decimal digits of base + i + 1; two families let a
// computation that starts from terms named in one family name its new
// variables in the other. A name is made once per index and family and
// then served from the family's cache (-1 where none was made yet). A user
// name is unsafe when it is a family character followed by digits, the
// first of them not 0, whose number is greater than the base: such a name
// may be generated.
#ifndef QUIVE_SEARCH_FRESH_VARIABLE_SOURCE_HH
#define QUIVE_SEARCH_FRESH_VARIABLE_SOURCE_HH

#include <gmpxx.h>

#include "core/unification/FreshVariableGenerator.hh"
#include "foundation/Vector.hh"

class Module;

class FreshVariableSource : public FreshVariableGenerator
{
public:
  enum Family
  {
    HASH_FAMILY = 0,
    PERCENT_FAMILY = 1
  };

  explicit FreshVariableSource(Module* module);
  FreshVariableSource(Module* module, const mpz_class& baseNumber);

  int makeFreshVariableName(int index, int family) override;
  // The module's own variable symbol of the sort (made on first use).
  Symbol* getVariableSymbol(Sort* sort) override;
  bool isUnsafeVariableName(int nameCode) override;

  // The flag the meta-level may set in bit 30 of a name code.
  static constexpr int META_NAME_FLAG = 1 << 30;

private:
  Module* module;
  mpz_class baseNumber;
  Vector<int> hashFamilyNames;
  Vector<int> percentFamilyNames;
  // The module's variable symbols, by the sort's index within the module,
  // null where none was asked for yet.
  Vector<Symbol*> variableSymbols;
};

#endif
