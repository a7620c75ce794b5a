// The sort-membership test t :: S of one sort S, made by a module on demand.
//
// A unary free symbol that is never given equations: its rewriting replaces
// the subject, in place, by the module's true or false constant, according
// to whether the argument's sort (with membership axioms applied) lies at
// or below S. The eager test reduces its argument first; the lazy one only
// gives an argument of unknown sort a normal form and a sort, without
// rewriting it, so that its strategy never evaluates the argument.
#ifndef QUIVE_BUILTINS_SORT_TEST_SYMBOL_HH
#define QUIVE_BUILTINS_SORT_TEST_SYMBOL_HH

#include "theories/free/FreeSymbol.hh"

class Sort;

class SortTestSymbol : public FreeSymbol
{
public:
  SortTestSymbol(int id, Sort* testedSort, Symbol* trueSymbol, Symbol* falseSymbol, bool eager);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  bool acceptEquation(Equation* equation) override;
  void compileEquations() override;

  const Sort* getTestedSort() const { return testedSort; }
  bool isEager() const { return eager; }

private:
  // The strategy of every lazy test: try the top, never evaluate the
  // argument.
  static const Vector<int>& lazyStrategy();

  Sort* const testedSort;
  Symbol* const trueSymbol;
  Symbol* const falseSymbol;
  const bool eager;
};

#endif
