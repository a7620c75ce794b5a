// The lazily built graph of the states reachable from an initial term by
// one-step rule rewriting, each state the equational normal form of a term,
// shared by hash-consing.
//
// Invariant: state 0 is the reduced initial term; `stateOfDag` maps the
// hash-cons index of every state's canonical dag to its state number (-1
// for the other canonical dags, which are subterms). A state's successors
// are found on demand, one rewrite at a time, in the order of its rewrite
// search (positions breadth first, rules in table order, every solution of
// each match); `successors` lists them as found, each with the rule of its
// rewrite (so a successor reached twice is listed twice). The arcs of a
// state, from each distinct successor to the set of rules that lead there,
// are that list ordered and without repeats; they are made when asked for.
// A state whose rewrites are all found is exhausted and has no pending
// enumeration. Every count of the work done for the graph ends up in the
// initial context, one rule rewrite per step.
//
// A state costs one small record and one list of 8-byte transitions (a
// rule is kept as its index in the module's rule list; every rule of one
// graph belongs to the module of its dags), besides its canonical dag.
//
// The graph serves the search command, the core's rewrite conditions
// (registerGraphOperations() makes it known to the core once at start-up)
// and the model checker.
#ifndef QUIVE_SEARCH_STATE_TRANSITION_GRAPH_HH
#define QUIVE_SEARCH_STATE_TRANSITION_GRAPH_HH

#include "core/memory/HashConsSet.hh"
#include "foundation/Vector.hh"

class DagNode;
class RewriteSearchState;
class RewritingContext;
class Rule;

class StateTransitionGraph
{
public:
  // The arcs of a state: (successor, rule) pairs in ascending order of the
  // successor and, within one successor, of the rule's index in its
  // module, each pair once.
  class ArcMap
  {
  public:
    struct Arc
    {
      int target;
      Rule* rule;
    };

    // The first rule of the arc to `target`, null when there is none.
    Rule* firstRule(int target) const;

    const Arc* begin() const { return arcs.begin(); }
    const Arc* end() const { return arcs.end(); }
    int length() const { return arcs.length(); }

  private:
    friend class StateTransitionGraph;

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
  ArcMap getStateArcs(int stateNr) const;
  // The first rule of the arc from a state to one of its successors.
  Rule* getArcRule(int stateNr, int target) const;
  RewritingContext* getContext() const { return initial; }

  // Makes the graph known to the core's rewrite condition fragments.
  static void registerGraphOperations();

private:
  struct Transition
  {
    int target;
    int ruleIndex;
  };

  struct State
  {
    State(int dagIndex, int parent) : dagIndex(dagIndex), parent(parent), pendingRewrites(nullptr), exhausted(false) {}

    int dagIndex;
    int parent;
    Vector<Transition> successors;
    RewriteSearchState* pendingRewrites;
    bool exhausted;
  };

  // States are made in blocks, in state-number order, so that a
  // breadth-first walk reads them in memory order.
  static constexpr int STATES_PER_BLOCK = 512;

  // The state of a reduced dag, made with `parent` when the dag is new.
  int stateOf(DagNode* dagNode, int parent);
  int ruleIndexOf(Rule* rule);

  RewritingContext* initial;
  Vector<State*> states;
  Vector<int> stateOfDag;
  HashConsSet canonicalDags;
  Vector<State*> stateBlocks;
  // The rule list of the module whose rules make the transitions.
  const Vector<Rule*>* rules;
};

#endif
