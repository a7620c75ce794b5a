// A module built through the API with the built-in numbers: sorts Bool,
// Zero, NzNat, Nat, NzInt and Int, the constants 0, true and false, the
// successor s (zero hook 0), the minus and a division, all hooked
// together; and the sorts S and Small < Big for the tests' own operators,
// which they add before the module closes.
#ifndef QUIVE_TESTS_BUILTINS_NUMBER_MODULE_HH
#define QUIVE_TESTS_BUILTINS_NUMBER_MODULE_HH

#include <gmpxx.h>

#include "support/TheorySupport.hh"
#include "builtins/Builtins.hh"

class NumberModule
{
public:
  NumberModule();

  // The natural or integer as a term, not yet reduced.
  Term* number(const mpz_class& n);
  // Attaches the successor and minus hooks (and the truth terms when the
  // operator takes them) to a number operator.
  void hookUp(Symbol* op, bool truthTerms = false);

  TestModule m;
  Sort* boolSort;
  Sort* zeroSort;
  Sort* nzNat;
  Sort* nat;
  Sort* nzInt;
  Sort* integer;
  Sort* s;
  Sort* small;
  Sort* big;
  FreeSymbol* zero;
  FreeSymbol* trueSymbol;
  FreeSymbol* falseSymbol;
  SuccSymbol* succ;
  MinusSymbol* minus;
  DivisionSymbol* division;
};

#endif
