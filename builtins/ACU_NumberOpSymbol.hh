// Associative-commutative number operators (sum, product, bitwise and, or
// and exclusive or, gcd, lcm, min and max): an ACU operator that folds all
// the number arguments of a flattened node into one.
//
// After the arguments are reduced and the node normalised, the numbers
// among its arguments (naturals of the successor hook, negative integers
// under the minus hook), counted with their multiplicities, are combined
// into one accumulator. When the numbers count at least two, the node is
// replaced by the other arguments with that one number (or the number
// alone); otherwise, or without the hooks, the ACU theory's rewriting
// applies the operator's equations. Products and lcms are bounded in size
// as the free number operators are.
#ifndef QUIVE_BUILTINS_ACU_NUMBER_OP_SYMBOL_HH
#define QUIVE_BUILTINS_ACU_NUMBER_OP_SYMBOL_HH

#include <cstdint>

#include <gmpxx.h>

#include "builtins/NumberHooks.hh"
#include "theories/acu/ACU_Symbol.hh"

class ACU_NumberOpSymbol : public ACU_Symbol
{
public:
  explicit ACU_NumberOpSymbol(int id);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;

private:
  class Accumulator;

  // Folds the numbers of the (normalised) node; answers whether the node
  // was replaced, and sets `declined` when the built-in has nothing to do.
  bool foldNumbers(DagNode* subject, RewritingContext& context, bool& declined);
  bool isNumber(const DagNode* dag) const;
  // Replaces the (array-form) node by its `nrOthers` arguments that are
  // no numbers and the one `number`.
  bool replaceNumbers(DagNode* subject, RewritingContext& context, int nrOthers, DagNode* number);

  int operation;
  NumberHooks hooks;
};

#endif
