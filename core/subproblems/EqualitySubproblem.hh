// Checks that a binding (or the matched portion of a subject) equals a term
// or another binding, or that it does not.
#ifndef QUIVE_CORE_EQUALITY_SUBPROBLEM_HH
#define QUIVE_CORE_EQUALITY_SUBPROBLEM_HH

#include "core/subproblems/Subproblem.hh"

class ExtensionInfo;
class Term;

class EqualitySubproblem : public Subproblem
{
public:
  EqualitySubproblem(const Term* term, int otherVariable, ExtensionInfo* extensionInfo, int variable, bool expected)
    : term(term),
      otherVariable(otherVariable),
      extensionInfo(extensionInfo),
      variable(variable),
      expected(expected)
  {
  }

  bool solve(bool findFirst, RewritingContext& solution) override;

private:
  const Term* term;
  int otherVariable;
  ExtensionInfo* extensionInfo;
  int variable;
  bool expected;
};

#endif
