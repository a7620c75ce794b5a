// The reachability search of the search command: the states of the state
// transition graph proposed one at a time, breadth first, as the search
// type and the depth bound allow, each matched against the goal pattern.
//
// Invariant: `expanding` is the state whose successors are being asked for
// (at depth `expandingDepth`), `nextSuccessor` the index of the next one to
// ask for (-1 when a new state must be chosen) and `nextLevelStart` the
// first state of the next depth level. Each state is proposed at most
// once, in the order in which it was discovered; a proposed state yields
// every match of the goal in it (the whole state, without extension, with
// the goal's condition) before the next state is proposed. With a depth
// bound d, states deeper than d are never proposed and states at depth d
// are never expanded, except that a normal-form search expands a state at
// depth d until its first successor is found.
#ifndef QUIVE_SEARCH_REWRITE_SEQUENCE_SEARCH_HH
#define QUIVE_SEARCH_REWRITE_SEQUENCE_SEARCH_HH

#include "search/SequenceSearch.hh"
#include "search/StateTransitionGraph.hh"

class MatchSearchState;
class Pattern;
class Rule;
class Substitution;

class RewriteSequenceSearch : public SequenceSearch, public StateTransitionGraph
{
public:
  // Takes over the context and the pattern; maxDepth -1 means no bound
  // and is replaced by 1 for =>1.
  RewriteSequenceSearch(RewritingContext* initial, int searchType, Pattern* goal, int maxDepth = -1);
  ~RewriteSequenceSearch() override;

  // The next solution: a state and a match of the goal in it. False when
  // none is left or the computation was aborted.
  bool findNextMatch();

  // The first rule of the arc from the state's parent to the state; not
  // defined for state 0.
  Rule* getStateRule(int stateNr) const;
  int getSolutionState() const { return solutionState; }
  // The bindings of the current match, the goal's variables first.
  const Substitution* getSubstitution() const;
  Pattern* getGoal() const { return goal; }

private:
  // The next state to match the goal against, or -1.
  int findNextInterestingState();

  Pattern* goal;
  int maxDepth;
  int expanding;
  int expandingDepth;
  int nextLevelStart;
  int nextSuccessor;
  bool offerInitial;
  bool offerInitialOnReturn;
  bool wantNormalForms;
  MatchSearchState* goalMatcher;
  int solutionState;
};

#endif
