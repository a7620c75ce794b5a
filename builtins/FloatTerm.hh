// The term of a floating-point constant: its symbol and one double (never
// minus zero). Terms are ordered as float dags are.
#ifndef QUIVE_BUILTINS_FLOAT_TERM_HH
#define QUIVE_BUILTINS_FLOAT_TERM_HH

#include "builtins/FloatSymbol.hh"
#include "core/na/NA_Term.hh"

class FloatTerm : public NA_Term
{
public:
  FloatTerm(FloatSymbol* symbol, double value);

  double getValue() const { return value; }

  Term* deepCopy(SymbolMap* translator = nullptr) const override;
  Term* normalize(bool full, bool& changed) override;
  int compareArguments(const Term* other) const override;
  int compareArgumentsToDag(const DagNode* other) const override;
  Term* instantiate(const Vector<Term*>& varBindings, SymbolMap* translator) override;
  void overwriteWithDagNode(DagNode* old) const override;
  DagNode* makeDagNode() const override;

private:
  double value;
};

#endif
