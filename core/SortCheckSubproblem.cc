// Deferred sort checks.
#include "core/SortCheckSubproblem.hh"

#include "foundation/Diagnostics.hh"

bool
SortCheckSubproblem::solve(bool /* findFirst */, RewritingContext& /* solution */)
{
  fatalInternalError("SortCheckSubproblem::solve is not built yet");
}
