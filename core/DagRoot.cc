// Marking the dag of a root.
#include "core/DagRoot.hh"

#include "core/DagNode.hh"

void
DagRoot::markReachableNodes()
{
  node->mark();
}
