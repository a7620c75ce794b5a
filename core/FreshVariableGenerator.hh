// The source of fresh variables for unification: names for numbered fresh
// variables of a family, and the variable symbol of a sort.
#ifndef QUIVE_CORE_FRESH_VARIABLE_GENERATOR_HH
#define QUIVE_CORE_FRESH_VARIABLE_GENERATOR_HH

class Sort;
class Symbol;

class FreshVariableGenerator
{
public:
  virtual ~FreshVariableGenerator() = default;

  // The token code of the name of fresh variable `index` of the family;
  // the same code for the same arguments.
  virtual int makeFreshVariableName(int index, int family) = 0;
  // The module's variable symbol for the sort, made on first use.
  virtual Symbol* getVariableSymbol(Sort* sort) = 0;
};

#endif
