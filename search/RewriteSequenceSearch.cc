// Breadth-first reachability search over the state graph.
#include "search/RewriteSequenceSearch.hh"

#include "core/RewritingContext.hh"
#include "search/MatchSearchState.hh"
#include "search/Pattern.hh"

// Numbers states in order of discovery and expands them in that same order, so the graph's state
// list doubles as the breadth-first queue. findNextMatch drains the matcher of the current state,
// then asks findNextInterestingState for another candidate and builds a matcher for it. Expansion
// is lazy: it pauses as soon as a candidate turns up and resumes from expanding and nextSuccessor.
RewriteSequenceSearch::RewriteSequenceSearch(RewritingContext* initial, int searchType, Pattern* goal, int maxDepth)
  : StateTransitionGraph(initial),
    goal(goal),
    maxDepth(searchType == ONE_STEP ? 1 : maxDepth),
    expanding(-1),
    expandingDepth(-1),
    nextLevelStart(0),
    nextSuccessor(-1),
    offerInitial(searchType == ANY_STEPS),
    offerInitialOnReturn(searchType == ONE_STEP || searchType == AT_LEAST_ONE_STEP),
    wantNormalForms(searchType == NORMAL_FORM),
    goalMatcher(nullptr),
    solutionState(-1)
{
}

RewriteSequenceSearch::~RewriteSequenceSearch()
{
  // The matcher was built on the goal, so it goes first; the base class frees the initial context
  // afterwards.
  delete goalMatcher;
  delete goal;
}

// A normal-form search with a bound d looks at no state deeper than d; a
// bound of 0 therefore leaves only the initial state (the other searches
// stop on reaching the bound's level, which they need not expand).
int
RewriteSequenceSearch::findNextInterestingState()
{
  if (offerInitial)
    {
      offerInitial = false;
      return 0;
    }
  for (;;)
    {
      if (nextSuccessor == -1)
        {
          // Stopping leaves the counters as they were, so that asking again
          // stops again.
          ++expanding;
          if (expanding == getStateCount())
            {
              --expanding;
              return -1;
            }
          if (expanding == nextLevelStart)
            {
              ++expandingDepth;
              // An unbounded search has maxDepth -1, which expandingDepth, now at least 0, cannot
              // equal. With a bound of 1, state 0 is expanded at depth 0 and the first state of
              // depth 1 stops the search, unless normal forms are wanted.
              bool stop = wantNormalForms ? maxDepth >= 0 && expandingDepth > maxDepth : expandingDepth == maxDepth;
              if (stop)
                {
                  --expanding;
                  --expandingDepth;
                  return -1;
                }
              // The whole previous level has been expanded by now, so the states known at this
              // point end the current level and the next one to be added starts the level below.
              nextLevelStart = getStateCount();
            }
          nextSuccessor = 0;
        }
      int nrStates = getStateCount();
      for (;;)
        {
          if (wantNormalForms && nextSuccessor > 0 && expandingDepth == maxDepth)
            break;
          int next = exploreSuccessor(expanding, nextSuccessor);
          if (next == -1)
            break;
          ++nextSuccessor;
          if (!wantNormalForms)
            {
              // A new state gets the old state count as its number; a smaller number is a state
              // seen before.
              if (next == nrStates)
                return next;
              if (next == 0 && offerInitialOnReturn)
                {
                  offerInitialOnReturn = false;
                  return 0;
                }
            }
        }
      // An abort also makes exploreSuccessor return -1, so without this test an aborted state with
      // no successors yet would pass for a normal form.
      if (getContext()->traceAbort())
        return -1;
      bool normalForm = wantNormalForms && nextSuccessor == 0;
      nextSuccessor = -1;
      if (normalForm)
        return expanding;
    }
}

bool
RewriteSequenceSearch::findNextMatch()
{
  RewritingContext* initial = getContext();
  for (;;)
    {
      if (goalMatcher != nullptr)
        {
          bool found = goalMatcher->findNextMatch();
          RewritingContext* matchContext = goalMatcher->getContext();
          initial->addCountsFrom(*matchContext);
          // Resetting after the transfer keeps the next call from adding the same work twice.
          matchContext->resetCounts();
          if (found)
            return true;
          delete goalMatcher;
          goalMatcher = nullptr;
        }
      int stateNr = findNextInterestingState();
      if (stateNr == -1)
        return false;
      solutionState = stateNr;
      RewritingContext* matchContext = initial->makeSubcontext(getStateDag(stateNr), RewritingContext::UNSPECIFIED);
      goalMatcher = new MatchSearchState(matchContext, goal, PositionState::OWNS_CONTEXT, 0, -1);
    }
}

Rule*
RewriteSequenceSearch::getStateRule(int stateNr) const
{
  // This is the lowest-indexed rule found so far between the two states, not necessarily the one
  // whose rewrite discovered the state.
  return getArcRule(getStateParent(stateNr), stateNr);
}

const Substitution*
RewriteSequenceSearch::getSubstitution() const
{
  // Callable only after findNextMatch returned true, since a false answer leaves goalMatcher null.
  return goalMatcher->getContext();
}
