// The counter: a constant that rule rewriting replaces by 0, 1, 2, ... in
// turn. Its value goes back to 0 when the module's rules are reset, and is
// saved and restored with the other hidden state of the rule tables.
// Equational reduction never changes it; without a successor hook it is a
// plain constant with the rules given for it.
#ifndef QUIVE_BUILTINS_COUNTER_SYMBOL_HH
#define QUIVE_BUILTINS_COUNTER_SYMBOL_HH

#include <gmpxx.h>

#include "builtins/NumberOpSymbol.hh"

class CounterSymbol : public NumberOpSymbol
{
public:
  explicit CounterSymbol(int id);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  DagNode* ruleRewrite(DagNode* subject, RewritingContext& context) override;
  void resetRules() override;
  void saveHiddenState() override;
  void restoreHiddenState() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;

private:
  mpz_class currentValue;
  // Saved values, the newest last.
  Vector<mpz_class> savedValues;
};

#endif
