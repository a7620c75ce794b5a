// The solutions of t => p: the states reachable from the reduced instance,
// explored lazily in breadth-first order, each matched against the pattern.
#ifndef QUIVE_CORE_REWRITE_CONDITION_STATE_HH
#define QUIVE_CORE_REWRITE_CONDITION_STATE_HH

#include "core/ConditionState.hh"
#include "core/Substitution.hh"

class DagNode;
class LhsAutomaton;
class RewritingContext;
class StateTransitionGraph;
class Subproblem;

class RewriteConditionState : public ConditionState
{
public:
  RewriteConditionState(RewritingContext& original, DagNode* lhsInstance, LhsAutomaton* matcher);
  ~RewriteConditionState() override;

  bool solve(bool findFirst, RewritingContext& solution);

private:
  int findNextState();

  // The graph belongs to the search subsystem, above the core; it is held
  // through a pointer so that the core does not depend on its layout.
  StateTransitionGraph* stateGraph;
  LhsAutomaton* matcher;
  Substitution saved;
  Subproblem* subproblem;
  int stateNr;
  int arcNr;
};

#endif
