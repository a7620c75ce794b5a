// Marking the dag of a root.
#include "core/memory/DagRoot.hh"

#include "core/DagNode.hh"

void
DagRoot::markReachableNodes()
{
  node->mark();
}
