// Hash-consed sets of dags.
#include "core/HashConsSet.hh"

#include "core/DagNode.hh"
#include "foundation/Diagnostics.hh"

int
HashConsSet::insertCanonical(DagNode* /* dagNode */)
{
  fatalInternalError("HashConsSet::insertCanonical is not built yet");
}

int
HashConsSet::insertFreshCopy(DagNode* /* dagNode */)
{
  fatalInternalError("HashConsSet::insertFreshCopy is not built yet");
}

DagNode*
HashConsSet::canonicalAt(int /* index */) const
{
  fatalInternalError("HashConsSet::canonicalAt is not built yet");
}

void
HashConsSet::markReachableNodes()
{
  fatalInternalError("HashConsSet::markReachableNodes is not built yet");
}

unsigned int
HashConsSet::hash(void* /* pointer */) const
{
  fatalInternalError("HashConsSet::hash is not built yet");
}

bool
HashConsSet::isEqual(void* /* stored */, void* /* pointer */) const
{
  fatalInternalError("HashConsSet::isEqual is not built yet");
}
