// An SMT number in a statement or a parsed term: the symbol and an exact
// rational value.
#ifndef QUIVE_SMT_SMT_NUMBER_TERM_HH
#define QUIVE_SMT_SMT_NUMBER_TERM_HH

#include <gmpxx.h>

#include "core/na/NA_Term.hh"

class SMT_NumberSymbol;

class SMT_NumberTerm : public NA_Term
{
public:
  SMT_NumberTerm(SMT_NumberSymbol* symbol, const mpq_class& value);

  const mpq_class& getValue() const { return value; }

  Term* deepCopy(SymbolMap* translator = nullptr) const override;
  Term* instantiate(const Vector<Term*>& varBindings, SymbolMap* translator) override;
  Term* normalize(bool full, bool& changed) override;
  int compareArguments(const Term* other) const override;
  int compareArgumentsToDag(const DagNode* other) const override;
  void overwriteWithDagNode(DagNode* old) const override;
  DagNode* makeDagNode() const override;

private:
  SMT_NumberSymbol* numberSymbol() const;

  const mpq_class value;
};

#endif
