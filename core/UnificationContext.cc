// The solution under construction of a unification problem.
#include "core/UnificationContext.hh"

#include "foundation/Diagnostics.hh"

void
UnificationContext::markReachableNodes()
{
  fatalInternalError("UnificationContext::markReachableNodes is not built yet");
}
