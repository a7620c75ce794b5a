// Dag sets whose members survive collections.
#include "core/memory/ProtectedDagNodeSet.hh"

#include "core/DagNode.hh"

void
ProtectedDagNodeSet::markReachableNodes()
{
  int nrMembers = size();
  for (int i = 0; i < nrMembers; ++i)
    dagAt(i)->mark();
}
