// The solutions of t => p.
#include "core/statements/RewriteConditionState.hh"

#include "core/DagNode.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "foundation/Diagnostics.hh"

// Enumerates solutions by pairing states of a graph, built on demand, with matches of the pattern.
// A later call to solve first drains the current subproblem, then takes further states from
// findNextState, and the saved bindings are restored after each failed or exhausted match.
RewriteConditionState::RewriteConditionState(RewritingContext& original, DagNode* lhsInstance, LhsAutomaton* matcher)
  : matcher(matcher),
    subproblem(nullptr),
    stateNr(-1),
    arcNr(-1)
{
  if (graphOperations.make == nullptr)
    fatalInternalError("rewrite conditions need the state graph of the search layer, which was not installed");
  stateGraph = graphOperations.make(original.makeSubcontext(lhsInstance, RewritingContext::CONDITION_CHECK));
  saved.copyFrom(original);
}

RewriteConditionState::~RewriteConditionState()
{
  delete subproblem;
  graphOperations.destroy(stateGraph);
}

// The subproblem of a finished match is deleted exactly once and forgotten,
// so that neither a later match nor the destructor sees it again.
bool
RewriteConditionState::solve(bool findFirst, RewritingContext& solution)
{
  if (!findFirst)
    {
      // A null subproblem means that the last match had a single solution, already returned, so
      // the search moves on to another state.
      if (subproblem != nullptr && subproblem->solve(false, solution))
        return true;
      delete subproblem;
      subproblem = nullptr;
      solution.copyFrom(saved);
    }
  RewritingContext* graphContext = graphOperations.getContext(stateGraph);
  for (;;)
    {
      int next = findNextState();
      // Counts are moved and then reset on every pass, even when no state is left, so that no
      // rewrite is lost or counted twice.
      solution.addCountsFrom(*graphContext);
      graphContext->resetCounts();
      if (next == -1)
        return false;
      DagNode* state = graphOperations.getStateDag(stateGraph, next);
      if (matcher->match(state, solution, subproblem, nullptr))
        {
          if (subproblem == nullptr || subproblem->solve(true, solution))
            return true;
        }
      delete subproblem;
      subproblem = nullptr;
      solution.copyFrom(saved);
    }
}

int
RewriteConditionState::findNextState()
{
  if (stateNr == -1)
    {
      stateNr = 0;
      return 0;
    }
  // The count is read once, because the loop returns as soon as a new state appears. With 3 states
  // known, successors 0 to 2 were offered before and are skipped, while 3 is new. stateNr and
  // arcNr keep their places for the next call.
  int nrSeen = graphOperations.getStateCount(stateGraph);
  while (stateNr != nrSeen)
    {
      int next = graphOperations.exploreSuccessor(stateGraph, stateNr, ++arcNr);
      if (next == -1)
        {
          // Without this test an aborted computation would pass for a state with no more
          // successors.
          if (graphOperations.getContext(stateGraph)->traceAbort())
            break;
          arcNr = -1;
          ++stateNr;
        }
      else if (next == nrSeen)
        return next;
    }
  return -1;
}

void
RewriteConditionState::markReachableNodes()
{
  saved.markBindings();
}
