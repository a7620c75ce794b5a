// Floating-point numbers: IEEE 754 double constants such as 1.5, 1.0e-3
// and Infinity, all of one symbol (FloatTerm, FloatDagNode).
//
// A finite value has the finite-float sort, the range sort of highest
// index among the symbol's declarations; an infinity has the float sort,
// the range sort of lowest index. Both are null until the declarations
// are compiled.
#ifndef QUIVE_BUILTINS_FLOAT_SYMBOL_HH
#define QUIVE_BUILTINS_FLOAT_SYMBOL_HH

#include <cmath>

#include "core/na/NA_Symbol.hh"

class RewritingContext;
class Sort;

class FloatSymbol : public NA_Symbol
{
public:
  explicit FloatSymbol(int id);

  void computeBaseSort(DagNode* subject) override;
  Term* dagToTerm(DagNode* dagNode) override;
  void fillInSortInfo(Term* subject) override;
  bool isConstructor(DagNode* subject) override;
  void compileOpDeclarations() override;
  void finalizeSortInfo() override;

  Sort* sortOf(double value) const { return std::isfinite(value) ? finiteFloatSort : floatSort; }

  // Rewrites the redex to the float `value` (a built-in step, the redex's
  // cell rebuilt as a float node); false when the step was aborted.
  bool rewriteToFloat(DagNode* subject, RewritingContext& context, double value);

private:
  Sort* floatSort;
  Sort* finiteFloatSort;
};

#endif
