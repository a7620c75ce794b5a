// Free operators that compute on floats, named by the word of their
// id-hook: arithmetic ("-" of one or two arguments, "+", "*", "/", "rem",
// "^"), "abs", "min", "max", the comparisons, "floor", "ceiling", "sqrt",
// "exp", "log", the trigonometric functions and their inverses ("atan" of
// one or two arguments), and the exact conversions "rat" (a float to a
// natural, integer or rational) and "float" (those to a float; it shares
// its code with "floor" and applies to exact numbers while "floor"
// applies to floats).
//
// The operator computes only when every argument is a float of its float
// hook (or, for "float", an exact number of its successor, minus and
// division hooks) and the hooks the result needs are attached. It never
// makes a NaN: an operation whose result would be NaN, or whose argument
// lies outside its domain (division or remainder by zero, the square root
// or logarithm of a negative, ...), declines, and the operator's own
// equations apply.
#ifndef QUIVE_BUILTINS_FLOAT_OP_SYMBOL_HH
#define QUIVE_BUILTINS_FLOAT_OP_SYMBOL_HH

#include "builtins/NumberHooks.hh"
#include "core/memory/CachedDag.hh"
#include "theories/free/FreeSymbol.hh"

class DivisionSymbol;
class FloatSymbol;

class FloatOpSymbol : public FreeSymbol
{
public:
  FloatOpSymbol(int id, int arity);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void postInterSymbolPass() override;
  void reset() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  bool attachTermHook(const char* purpose, Term* term) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;
  void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) override;

  // x ^ y under the rules of the power operator: false when it declines.
  static bool power(double x, double y, double& result);

private:
  // What one evaluation on floats came to.
  enum Kind
  {
    DECLINED,
    FLOAT_RESULT,
    TRUE_RESULT,
    FALSE_RESULT,
    EXACT_RESULT
  };
  Kind compute(const double* a, double& result) const;
  // The built-in step to the exact value of a finite double; false when
  // aborted, and `stepped` false when the hooks cannot build it.
  bool rewriteToExact(DagNode* subject, RewritingContext& context, double value, bool& stepped);

  int operation;
  NumberHooks hooks;
  FloatSymbol* floatSymbol;
  DivisionSymbol* divisionSymbol;
  CachedDag trueTerm;
  CachedDag falseTerm;
};

#endif
