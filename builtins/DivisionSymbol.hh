// The constructor of the rational numbers n/d: a free binary operator that
// keeps its fractions in lowest terms.
//
// A rational is n/d with d a natural of at least 1 and n a non-zero
// natural or a negative integer (of the successor and minus hooks). The
// built-in only normalises: it cancels common factors, and turns n/1 and
// fractions whose denominator divides the numerator into integers; every
// other operation on rationals, and any fraction that is not of that
// shape (0/d, n/0, symbolic parts), is left to the operator's equations,
// which are tried after the normalisation within the same step.
#ifndef QUIVE_BUILTINS_DIVISION_SYMBOL_HH
#define QUIVE_BUILTINS_DIVISION_SYMBOL_HH

#include <gmpxx.h>

#include "builtins/NumberHooks.hh"
#include "theories/free/FreeSymbol.hh"

class DivisionSymbol : public FreeSymbol
{
public:
  explicit DivisionSymbol(int id);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;

  // Whether the dag or term is a fraction of the shape above (lowest terms
  // not required).
  bool isRationalDag(const DagNode* dag) const;
  bool isRationalTerm(const Term* term) const;
  // The numerator of what the recognisers accept, stored in `numerator`;
  // the denominator is stored in `denominator` and answered.
  const mpz_class& rationalOfDag(const DagNode* dag, mpz_class& numerator, mpz_class& denominator) const;
  const mpz_class& rationalOfTerm(const Term* term, mpz_class& numerator, mpz_class& denominator) const;

  // The dag of n/d as given (not reduced): the integer alone when d is 1
  // or n is 0. Null when the hooks cannot build it.
  DagNode* makeRationalDag(const mpz_class& numerator, const mpz_class& denominator);
  // Always the term of this operator over the two numbers, reduced to
  // lowest terms only when it is reduced. Null when the hooks cannot build
  // it.
  Term* makeRationalTerm(const mpz_class& numerator, const mpz_class& denominator);

private:
  // Whether the dag is a number with the successor or the minus on top
  // (the zero is not).
  bool isNonZeroIntegerDag(const DagNode* dag) const;

  NumberHooks hooks;
};

#endif
