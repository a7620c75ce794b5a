// The solutions of t => p: the states reachable from the reduced instance,
// explored lazily in breadth-first order, each matched against the pattern.
//
// Every reachable state is offered exactly once, in the order in which the
// exploration discovers it, starting with the instance itself (zero
// rewrites); only as much of the state graph is built as the solutions
// asked for so far require.
#ifndef QUIVE_CORE_REWRITE_CONDITION_STATE_HH
#define QUIVE_CORE_REWRITE_CONDITION_STATE_HH

#include "core/statements/ConditionState.hh"
#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"

class DagNode;
class LhsAutomaton;
class RewritingContext;
class StateTransitionGraph;
class Subproblem;

class RewriteConditionState : public ConditionState, public SimpleRootContainer
{
public:
  // The state graph belongs to the search layer, above the core. That layer
  // installs these operations once at start-up (and test fixtures do the
  // same); solving a rewrite fragment without them is an internal error.
  struct GraphOperations
  {
    // A graph over `initial`, which it takes over; it reduces the root and
    // makes it state 0.
    StateTransitionGraph* (*make)(RewritingContext* initial);
    void (*destroy)(StateTransitionGraph* graph);
    // The state reached by the index-th distinct successor of a state, or
    // -1 when there is none (or the computation was aborted).
    int (*exploreSuccessor)(StateTransitionGraph* graph, int stateNr, int index);
    int (*getStateCount)(const StateTransitionGraph* graph);
    DagNode* (*getStateDag)(const StateTransitionGraph* graph, int stateNr);
    RewritingContext* (*getContext)(const StateTransitionGraph* graph);
  };

  static void setGraphOperations(const GraphOperations& operations) { graphOperations = operations; }

  RewriteConditionState(RewritingContext& original, DagNode* lhsInstance, LhsAutomaton* matcher);
  ~RewriteConditionState() override;

  bool solve(bool findFirst, RewritingContext& solution);

  // The saved bindings are written back into the solution when the
  // solutions run out, so they must outlive the collections in between.
  void markReachableNodes() override;

private:
  static inline GraphOperations graphOperations = {};

  int findNextState();

  StateTransitionGraph* stateGraph;
  LhsAutomaton* matcher;
  Substitution saved;
  Subproblem* subproblem;
  int stateNr;
  int arcNr;
};

#endif
