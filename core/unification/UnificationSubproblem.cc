// The defaults of a theory's unification solver: it takes nothing and has
// no solution.
#include "core/unification/UnificationSubproblem.hh"

void
UnificationSubproblem::addUnification(DagNode* /* lhs */,
                                      DagNode* /* rhs */,
                                      bool /* marked */,
                                      UnificationContext& /* solution */)
{
}

bool
UnificationSubproblem::solve(bool /* findFirst */,
                             UnificationContext& /* solution */,
                             PendingUnificationStack& /* pending */)
{
  return false;
}
