// The lazily built graph of the states reachable from an initial term by
// one-step rule rewriting, each state the equational normal form of a term,
// shared by hash-consing.
//
// State 0 is the reduced initial term. A state's successors are found on
// demand, one rewrite at a time, in a fixed order: positions breadth-first
// from the top (frozen arguments skipped), at each position the rules of its
// top symbol in table order, for each rule every solution of its match and
// condition. A successor that is equal to a state seen before gets that
// state's number; a new one gets the next number. All work done for the
// graph is counted in the initial context, one rule rewrite per step.
//
// This is the part of the search layer that the core's rewrite conditions
// need; call registerGraphOperations() once at start-up to make it known to
// the core.
#ifndef QUIVE_SEARCH_STATE_TRANSITION_GRAPH_HH
#define QUIVE_SEARCH_STATE_TRANSITION_GRAPH_HH

#include "core/HashConsSet.hh"
#include "foundation/Vector.hh"

class DagNode;
class RewritingContext;

class StateTransitionGraph
{
public:
  // Takes over `initial`; reduces its root and makes it state 0.
  explicit StateTransitionGraph(RewritingContext* initial);
  StateTransitionGraph(const StateTransitionGraph&) = delete;
  StateTransitionGraph& operator=(const StateTransitionGraph&) = delete;
  ~StateTransitionGraph();

  // The state reached by the index-th one-step rewrite of a state (indices
  // are asked for in order from 0), or -1 when the state has no such
  // rewrite or the computation was aborted.
  int exploreSuccessor(int stateNr, int index);

  int getStateCount() const { return states.length(); }
  DagNode* getStateDag(int stateNr) const { return canonicalDags.canonicalAt(states[stateNr]->dagIndex); }
  int getStateParent(int stateNr) const { return states[stateNr]->parent; }
  RewritingContext* getContext() const { return initial; }

  // Makes the graph known to the core's rewrite condition fragments.
  static void registerGraphOperations();

private:
  class Enumeration;

  struct State
  {
    State(int dagIndex, int parent) : dagIndex(dagIndex), parent(parent), pendingRewrites(nullptr), exhausted(false) {}

    int dagIndex;
    int parent;
    Vector<int> successors;
    Enumeration* pendingRewrites;
    bool exhausted;
  };

  // The state number of a reduced dag, making a new state when it is new.
  int stateOf(DagNode* dagNode, int parent);

  RewritingContext* initial;
  Vector<State*> states;
  Vector<int> stateOfDag;
  HashConsSet canonicalDags;
};

#endif
