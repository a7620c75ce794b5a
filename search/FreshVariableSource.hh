// The names and variable symbols of the fresh variables that unification
// introduces: fresh variable i of a family is named "#" (family 0) or "%"
// (family 1) followed by the decimal number base + i + 1.
#ifndef QUIVE_SEARCH_FRESH_VARIABLE_SOURCE_HH
#define QUIVE_SEARCH_FRESH_VARIABLE_SOURCE_HH

#include <gmpxx.h>

#include "core/FreshVariableGenerator.hh"
#include "foundation/Vector.hh"

class Module;
class VariableSymbol;

class FreshVariableSource : public FreshVariableGenerator
{
public:
  explicit FreshVariableSource(Module* module, const mpz_class& baseNumber = 0);

  // The same code for the same arguments while the source lives.
  int makeFreshVariableName(int index, int family) override;
  // The module's variable symbol of the sort, made (and inserted into the
  // module) on first use.
  Symbol* getVariableSymbol(Sort* sort) override;

private:
  Module* module;
  mpz_class baseNumber;
  Vector<int> hashFamilyNames;
  Vector<int> percentFamilyNames;
  Vector<VariableSymbol*> variablesBySort;
};

#endif
