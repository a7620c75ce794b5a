// Matching an abstracted subpattern against its abstraction variable's
// binding.
#include "core/subproblems/VariableAbstractionSubproblem.hh"

#include "core/subproblems/LocalBinding.hh"
#include "core/RewritingContext.hh"

// Takes the subject from the abstraction variable's binding and leaves matching, asserting and
// retracting to the shared local match. That variable must therefore be bound before the first
// solve.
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
  // Non-null only if solving stopped before exhaustion, since a failed solve clears both pointers.
  delete difference;
  delete subproblem;
}

bool
VariableAbstractionSubproblem::solve(bool findFirst, RewritingContext& solution)
{
  // Later requests resume the stored match and need no subject.
  DagNode* subject = findFirst ? solution.value(abstractionVariable) : nullptr;
  return solveLocalMatch(findFirst, solution, abstracted, subject, local, difference, subproblem);
}
