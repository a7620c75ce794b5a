// Hash-consed sets of dags.
#include "core/HashConsSet.hh"

#include "core/DagNode.hh"

// An equal member takes over the sort index of the dag when its own is not
// computed: a missing index is -1, all bits set, so the bitwise AND keeps
// whichever index is known (and a known index when both are).
int
HashConsSet::insertCanonical(DagNode* dagNode)
{
  unsigned int hashValue = static_cast<unsigned int>(dagNode->hashValue());
  if (size() != 0)
    {
      int index = indexOf(dagNode, hashValue);
      if (index != -1)
        {
          DagNode* member = canonicalAt(index);
          member->setSortIndex(member->getSortIndex() & dagNode->getSortIndex());
          return index;
        }
    }
  return insert(dagNode->symbol()->canonicalCopy(dagNode, this), hashValue);
}

int
HashConsSet::insertFreshCopy(DagNode* dagNode)
{
  unsigned int hashValue = static_cast<unsigned int>(dagNode->hashValue());
  if (size() != 0)
    {
      int index = indexOf(dagNode, hashValue);
      if (index != -1)
        return index;
    }
  return insert(dagNode->symbol()->canonicalCopyAlways(dagNode, this), hashValue);
}

DagNode*
HashConsSet::canonicalAt(int index) const
{
  return static_cast<DagNode*>(member(index));
}

void
HashConsSet::markReachableNodes()
{
  int nrMembers = size();
  for (int i = 0; i < nrMembers; ++i)
    canonicalAt(i)->mark();
}

// Never used: every caller passes the dag's own structural hash.
unsigned int
HashConsSet::hash(void* /* pointer */) const
{
  return 0;
}

bool
HashConsSet::isEqual(void* stored, void* pointer) const
{
  return static_cast<DagNode*>(stored)->equal(static_cast<DagNode*>(pointer));
}
