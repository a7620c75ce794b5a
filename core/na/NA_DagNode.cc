// Dag nodes of valued constants: everything that does not depend on the
// value.
#include "core/na/NA_DagNode.hh"

RawDagArgumentIterator*
NA_DagNode::arguments()
{
  return nullptr;
}

DagNode*
NA_DagNode::copyWithReplacement(int /* argIndex */, DagNode* /* replacement */)
{
  return nullptr;
}

DagNode*
NA_DagNode::copyWithRedexReplacements(const Vector<RedexPosition>& /* redexStack */, int /* first */, int /* count */)
{
  return nullptr;
}

void
NA_DagNode::stackArguments(Vector<RedexPosition>& /* redexStack */, int /* parentIndex */, bool /* respectFrozen */)
{
}

DagNode*
NA_DagNode::markArguments()
{
  return nullptr;
}

DagNode*
NA_DagNode::copyEagerUnreduced()
{
  return makeClone();
}

void
NA_DagNode::clearCopyPointers()
{
}
