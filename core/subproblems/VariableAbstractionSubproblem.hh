// Matches a subpattern that a theory replaced by an abstraction variable
// against that variable's binding.
#ifndef QUIVE_CORE_VARIABLE_ABSTRACTION_SUBPROBLEM_HH
#define QUIVE_CORE_VARIABLE_ABSTRACTION_SUBPROBLEM_HH

#include "core/subproblems/Subproblem.hh"
#include "core/Substitution.hh"

class LhsAutomaton;
class LocalBinding;

class VariableAbstractionSubproblem : public Subproblem
{
public:
  VariableAbstractionSubproblem(LhsAutomaton* abstracted, int abstractionVariable, int nrVariables);
  ~VariableAbstractionSubproblem() override;

  bool solve(bool findFirst, RewritingContext& solution) override;

private:
  LhsAutomaton* abstracted;
  int abstractionVariable;
  LocalBinding* difference;
  Subproblem* subproblem;
  Substitution local;
};

#endif
