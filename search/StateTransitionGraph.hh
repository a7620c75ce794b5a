// The lazily built graph of the states reachable from an initial term by
// one-step rule rewriting, each state the equational normal form of a term,
// shared by hash-consing.
//
// Invariant: state 0 is the reduced initial term; `stateOfDag` maps the
// hash-cons index of every state's canonical dag to its state number (-1
// for the other canonical dags, which are subterms). A state's successors
// are found on demand, one rewrite at a time, in the order of its rewrite
// search (positions breadth first, rules in table order, every solution of
// each match); `successors` lists them as found (once per rewrite, so a
// successor reached twice is listed twice) and `arcs` keeps, for each
// distinct successor, the rules that lead there. A state whose rewrites are
// all found is exhausted and has no pending enumeration. Every count of the
// work done for the graph ends up in the initial context, one rule rewrite
// per step.
//
// The graph serves the search command, the core's rewrite conditions
// (registerGraphOperations() makes it known to the core once at start-up)
// and the model checker.
#ifndef QUIVE_SEARCH_STATE_TRANSITION_GRAPH_HH
#define QUIVE_SEARCH_STATE_TRANSITION_GRAPH_HH

#include "core/HashConsSet.hh"
#include "foundation/Vector.hh"

class DagNode;
class RewriteSearchState;
class RewritingContext;
class Rule;

class StateTransitionGraph
{
public:
  // The arcs of a state, from each successor state to the set of rules
  // that lead there: kept as (successor, rule) pairs in ascending order of
  // the successor and, within one successor, of the rule's index in its
  // module, each pair once.
  class ArcMap
  {
  public:
    struct Arc
    {
      int target;
      Rule* rule;
    };

    void insert(int target, Rule* rule);
    // The first rule of the arc to `target`, null when there is none.
    Rule* firstRule(int target) const;

    const Arc* begin() const { return arcs.begin(); }
    const Arc* end() const { return arcs.end(); }
    int length() const { return arcs.length(); }

  private:
    Vector<Arc> arcs;
  };

  // Takes over `initial`; reduces its root and makes it state 0.
  explicit StateTransitionGraph(RewritingContext* initial);
  StateTransitionGraph(const StateTransitionGraph&) = delete;
  StateTransitionGraph& operator=(const StateTransitionGraph&) = delete;
  ~StateTransitionGraph();

  // The state number of the index-th successor of a state (indices are
  // asked for in order from 0), or -1 when the state has no more (or the
  // computation was aborted: the state is then not marked exhausted).
  int exploreSuccessor(int stateNr, int index);

  int getStateCount() const { return states.length(); }
  DagNode* getStateDag(int stateNr) const { return canonicalDags.canonicalAt(states[stateNr]->dagIndex); }
  int getStateParent(int stateNr) const { return states[stateNr]->parent; }
  const ArcMap& getStateArcs(int stateNr) const { return states[stateNr]->arcs; }
  RewritingContext* getContext() const { return initial; }

  // Makes the graph known to the core's rewrite condition fragments.
  static void registerGraphOperations();

private:
  struct State
  {
    State(int dagIndex, int parent) : dagIndex(dagIndex), parent(parent), pendingRewrites(nullptr), exhausted(false) {}

    int dagIndex;
    int parent;
    Vector<int> successors;
    RewriteSearchState* pendingRewrites;
    bool exhausted;
    ArcMap arcs;
  };

  // The state of a reduced dag, made with `parent` when the dag is new.
  int stateOf(DagNode* dagNode, int parent);

  RewritingContext* initial;
  Vector<State*> states;
  Vector<int> stateOfDag;
  HashConsSet canonicalDags;
};

#endif
