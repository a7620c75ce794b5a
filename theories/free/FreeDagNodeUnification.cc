// Free dag nodes in unification and instantiation.
#include "theories/free/FreeDagNode.hh"

#include "foundation/Diagnostics.hh"

// Free unification and instantiation belong to a later stage of the free
// theory; until then these operations stop the process rather than answer
// wrongly.
int
FreeDagNode::computeGroundSubtermSorts()
{
  fatalInternalError("FreeDagNode::computeGroundSubtermSorts is not built yet");
}

bool
FreeDagNode::computeTheorySolvedForm(DagNode* /* other */,
                                     UnificationContext& /* solution */,
                                     PendingUnificationStack& /* pending */)
{
  fatalInternalError("FreeDagNode::computeTheorySolvedForm is not built yet");
}

void
FreeDagNode::insertVariables(NatSet& /* occurs */)
{
  fatalInternalError("FreeDagNode::insertVariables is not built yet");
}

DagNode*
FreeDagNode::instantiate(const Substitution& /* substitution */)
{
  fatalInternalError("FreeDagNode::instantiate is not built yet");
}

DagNode*
FreeDagNode::instantiateWithEagerCopies(const Substitution& /* substitution */,
                                        const Vector<DagNode*>& /* eagerCopies */)
{
  fatalInternalError("FreeDagNode::instantiateWithEagerCopies is not built yet");
}

bool
FreeDagNode::indexVariables(NarrowingVariableInfo& /* indices */, int /* baseIndex */)
{
  fatalInternalError("FreeDagNode::indexVariables is not built yet");
}

DagNode*
FreeDagNode::instantiateWithReplacement(const Substitution& /* substitution */,
                                        const Vector<DagNode*>* /* eagerCopies */,
                                        int /* argIndex */,
                                        DagNode* /* replacement */)
{
  fatalInternalError("FreeDagNode::instantiateWithReplacement is not built yet");
}
