// The solutions of p := t: the matches of the pattern against the reduced
// instance.
#ifndef QUIVE_CORE_ASSIGNMENT_CONDITION_STATE_HH
#define QUIVE_CORE_ASSIGNMENT_CONDITION_STATE_HH

#include "core/ConditionState.hh"
#include "core/Substitution.hh"

class DagNode;
class LhsAutomaton;
class RewritingContext;
class Subproblem;

class AssignmentConditionState : public ConditionState
{
public:
  AssignmentConditionState(RewritingContext& original, LhsAutomaton* matcher, DagNode* rhsInstance);
  ~AssignmentConditionState() override;

  bool solve(bool findFirst, RewritingContext& solution);

private:
  Substitution saved;
  RewritingContext* subcontext;
  Subproblem* subproblem;
  bool matched;
};

#endif
