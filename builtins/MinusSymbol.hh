// The unary minus of the integers: a number operator whose operation is
// negation, which is also the constructor of the negative integers: -(n)
// for a non-zero natural n is the integer -n and stays as it is, while
// the minus of 0 or of a negative integer computes.
#ifndef QUIVE_BUILTINS_MINUS_SYMBOL_HH
#define QUIVE_BUILTINS_MINUS_SYMBOL_HH

#include <cstdint>

#include <gmpxx.h>

#include "builtins/NumberOpSymbol.hh"

class MinusSymbol : public NumberOpSymbol
{
public:
  explicit MinusSymbol(int id);

  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;

  // Whether the dag or term is this minus above a non-zero natural of its
  // successor hook.
  bool isNegativeDag(const DagNode* dag) const;
  bool isNegativeTerm(const Term* term) const;
  // The (negative) value of what the recognisers accept, stored in
  // `value` and answered.
  const mpz_class& negativeOfDag(const DagNode* dag, mpz_class& value) const;
  const mpz_class& negativeOfTerm(const Term* term, mpz_class& value) const;

  // The dag of a negative integer n < 0: this minus above the natural -n.
  // Null without the successor's zero.
  DagNode* makeNegativeDag(const mpz_class& n) const;
  DagNode* makeNegativeDag(std::int64_t n) const;
  // The term of any integer: the natural for n >= 0, else this minus above
  // the natural of -n. Null without the successor's zero.
  Term* makeIntegerTerm(const mpz_class& n);
};

#endif
