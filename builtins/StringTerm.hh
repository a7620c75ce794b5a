// The term of a string constant: its symbol and a Rope of its bytes,
// shared with the dags made from it. Terms are ordered as string dags are.
#ifndef QUIVE_BUILTINS_STRING_TERM_HH
#define QUIVE_BUILTINS_STRING_TERM_HH

#include "builtins/StringSymbol.hh"
#include "core/na/NA_Term.hh"
#include "foundation/Rope.hh"

class StringTerm : public NA_Term
{
public:
  StringTerm(StringSymbol* symbol, const Rope& value) : NA_Term(symbol), value(value) {}

  const Rope& getValue() const { return value; }

  Term* deepCopy(SymbolMap* translator = nullptr) const override;
  Term* normalize(bool full, bool& changed) override;
  int compareArguments(const Term* other) const override;
  int compareArgumentsToDag(const DagNode* other) const override;
  Term* instantiate(const Vector<Term*>& varBindings, SymbolMap* translator) override;
  void overwriteWithDagNode(DagNode* old) const override;
  DagNode* makeDagNode() const override;

private:
  Rope value;
};

#endif
