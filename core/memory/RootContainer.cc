// The mark phase over the list of root containers.
#include "core/memory/RootContainer.hh"

void
RootContainer::markPhase()
{
  for (RootContainer* r = listHead; r != nullptr; r = r->next)
    r->markReachableNodes();
}
