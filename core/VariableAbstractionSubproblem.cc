// Matching an abstracted subpattern against its abstraction variable's
// binding.
#include "core/VariableAbstractionSubproblem.hh"

#include "core/LhsAutomaton.hh"
#include "core/LocalBinding.hh"
#include "core/RewritingContext.hh"

VariableAbstractionSubproblem::VariableAbstractionSubproblem(LhsAutomaton* abstracted,
                                                             int abstractionVariable,
                                                             int nrVariables)
  : abstracted(abstracted),
    abstractionVariable(abstractionVariable),
    difference(nullptr),
    subproblem(nullptr),
    local(nrVariables)
{
}

VariableAbstractionSubproblem::~VariableAbstractionSubproblem()
{
  delete difference;
  delete subproblem;
}

// The match runs in a private copy of the bindings; what it adds is then
// asserted into the solution as a LocalBinding, so that it can be retracted
// exactly when the solutions run out.
bool
VariableAbstractionSubproblem::solve(bool findFirst, RewritingContext& solution)
{
  if (findFirst)
    {
      int nrVariables = local.getSize();
      for (int i = 0; i < nrVariables; ++i)
        local.bind(i, solution.value(i));
      subproblem = nullptr;
      if (!abstracted->match(solution.value(abstractionVariable), local, subproblem, nullptr))
        {
          delete subproblem;
          subproblem = nullptr;
          return false;
        }
      difference = local.diffAsLocalBinding(solution);
      if (difference != nullptr)
        difference->assertBindings(solution);
      if (subproblem == nullptr || subproblem->solve(true, solution))
        return true;
    }
  else if (subproblem != nullptr && subproblem->solve(false, solution))
    return true;
  if (difference != nullptr)
    {
      difference->retractBindings(solution);
      delete difference;
      difference = nullptr;
    }
  delete subproblem;
  subproblem = nullptr;
  return false;
}
