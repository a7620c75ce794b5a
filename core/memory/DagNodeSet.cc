// Sets of dags compared structurally.
#include "core/memory/DagNodeSet.hh"

#include "core/DagNode.hh"

int
DagNodeSet::insertDag(DagNode* dagNode)
{
  return insert(dagNode, static_cast<unsigned int>(dagNode->hashValue()));
}

int
DagNodeSet::dagIndex(DagNode* dagNode) const
{
  if (size() == 0)
    return -1;
  return indexOf(dagNode, static_cast<unsigned int>(dagNode->hashValue()));
}

DagNode*
DagNodeSet::dagAt(int index) const
{
  return static_cast<DagNode*>(member(index));
}

// Never used: every caller passes the dag's own structural hash.
unsigned int
DagNodeSet::hash(void* /* pointer */) const
{
  return 0;
}

bool
DagNodeSet::isEqual(void* stored, void* pointer) const
{
  return static_cast<DagNode*>(stored)->equal(static_cast<DagNode*>(pointer));
}
