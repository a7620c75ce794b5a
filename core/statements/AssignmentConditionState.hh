// The solutions of p := t: the matches of the pattern against the reduced
// instance.
#ifndef QUIVE_CORE_ASSIGNMENT_CONDITION_STATE_HH
#define QUIVE_CORE_ASSIGNMENT_CONDITION_STATE_HH

#include "core/statements/ConditionState.hh"
#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"

class DagNode;
class LhsAutomaton;
class RewritingContext;
class Subproblem;

class AssignmentConditionState : public ConditionState, public SimpleRootContainer
{
public:
  AssignmentConditionState(RewritingContext& original, LhsAutomaton* matcher, DagNode* rhsInstance);
  ~AssignmentConditionState() override;

  bool solve(bool findFirst, RewritingContext& solution);

  // The saved bindings are written back into the solution when the
  // solutions run out, so they must outlive the collections in between.
  void markReachableNodes() override;

private:
  Substitution saved;
  RewritingContext* subcontext;
  Subproblem* subproblem;
  bool matched;
};

#endif
