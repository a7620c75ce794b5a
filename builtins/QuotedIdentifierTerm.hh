// The term of a quoted identifier: its symbol and the token code of its
// text without the apostrophe. Terms are ordered by their texts.
#ifndef QUIVE_BUILTINS_QUOTED_IDENTIFIER_TERM_HH
#define QUIVE_BUILTINS_QUOTED_IDENTIFIER_TERM_HH

#include "builtins/QuotedIdentifierSymbol.hh"
#include "core/na/NA_Term.hh"

class QuotedIdentifierTerm : public NA_Term
{
public:
  QuotedIdentifierTerm(QuotedIdentifierSymbol* symbol, int idCode) : NA_Term(symbol), idCode(idCode) {}

  int getIdIndex() const { return idCode; }

  Term* deepCopy(SymbolMap* translator = nullptr) const override;
  Term* normalize(bool full, bool& changed) override;
  int compareArguments(const Term* other) const override;
  int compareArgumentsToDag(const DagNode* other) const override;
  Term* instantiate(const Vector<Term*>& varBindings, SymbolMap* translator) override;
  void overwriteWithDagNode(DagNode* old) const override;
  DagNode* makeDagNode() const override;

private:
  int idCode;
};

#endif
