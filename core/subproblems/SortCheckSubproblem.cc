// Deferred sort checks.
#include "core/subproblems/SortCheckSubproblem.hh"

#include "core/DagNode.hh"

// The check has one answer: it is computed on the first request, applying
// membership axioms, and kept for later first requests; there is never a
// second solution.
bool
SortCheckSubproblem::solve(bool findFirst, RewritingContext& solution)
{
  if (!findFirst)
    return false;
  if (result == -1)
    result = subject->checkSortApplyingMemberships(sort, solution) ? 1 : 0;
  return result == 1;
}
