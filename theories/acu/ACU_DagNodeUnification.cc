// ACU dag nodes in unification: preparing ground subterms, and queueing
// every equation of the theory for the operator's unification subproblem.
// A tree-form node that is not ground is brought to array form first, so
// that its variables are seen.
#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/TheorySolvedForm.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "theories/acu/ACU_DagNode.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// An argument already ground with its sort known is not visited again.
int
ACU_DagNode::computeGroundSubtermSorts()
{
  return computeGroundSortsOfArguments(length(), [this](int i) { return getArgument(i); });
}

// A ground node meets only variables here: binding one to it is the whole
// answer, as in the base theory.
bool
ACU_DagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (isGround())
    return DagNode::computeTheorySolvedForm(other, solution, pending);
  return queueTheoryEquation(this, other, solution, pending);
}

int
ACU_TreeDagNode::computeGroundSubtermSorts()
{
  if (isGround() && getSortIndex() != Sort::SORT_UNKNOWN)
    return GROUND_SORTS_DONE;
  return convertTreeToArray()->computeGroundSubtermSorts();
}

bool
ACU_TreeDagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (isGround())
    return DagNode::computeTheorySolvedForm(other, solution, pending);
  return convertTreeToArray()->computeTheorySolvedForm(other, solution, pending);
}
