// The base subproblem has no solution.
#include "core/Subproblem.hh"

bool
Subproblem::solve(bool /* findFirst */, RewritingContext& /* solution */)
{
  return false;
}
