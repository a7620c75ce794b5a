// The source of fresh variables for unification: names for numbered fresh
// variables of a family, the variable symbol of a sort, and the test of
// user variable names that such names could clash with.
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
  // Whether a user variable of that name could clash with a fresh name.
  virtual bool isUnsafeVariableName(int nameCode) = 0;
};

#endif
