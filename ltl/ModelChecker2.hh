// The nested depth-first search for a run of a system that the Buchi
// automaton of a (negated) property accepts, exploring their product on
// the fly.
//
// The system is seen only through System: numbered states (0 is the
// initial one), their successors asked for one at a time, and the truth
// of a proposition in a state, tested only when a transition label
// depends on it, at most once per state. A product state (s, q) pairs a
// system state with a property state reached by a transition whose label
// holds in s; the product is represented only by the five sets kept per
// system state reached. The first phase searches depth first; after the
// successors of a product state with an accepting property state are
// done, the second phase searches from it and closes a cycle as soon as
// it meets a product state on the first phase's stack.
//
// Both phases run on one explicit stack of frames, visiting in the same
// order as the recursive formulation, so that long paths in the system
// never deepen the C stack.
#ifndef QUIVE_LTL_MODEL_CHECKER2_HH
#define QUIVE_LTL_MODEL_CHECKER2_HH

#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"
#include "ltl/BuchiAutomaton2.hh"
#include "ltl/StopTest.hh"

class LogicFormula;

// The 2 counts no versions: there is one model checker, whose search runs in two nested phases.
class ModelChecker2
{
public:
  class System
  {
  public:
    // The index-th successor of a state, -1 when there is none; a state
    // without successors is its own only successor.
    virtual int successor(int stateNr, int index) = 0;
    virtual bool testProposition(int stateNr, int propositionIndex) = 0;
  };

  struct StateSet
  {
    NatSet dfs1Seen;
    NatSet onDfs1Stack;
    NatSet dfs2Seen;
    NatSet testedPropositions;
    NatSet trueProposition;
  };

  // The property automaton is built from the formula rooted at `top`
  // (normally the negation of the property). Its construction and the
  // search ask `stop` (which must outlive the model checker) between
  // steps; once it answers true the work is given up.
  ModelChecker2(System& system, const LogicFormula& formula, int top, const StopTest* stop = nullptr);

  // True when a counterexample exists; the path and the cycle are then
  // filled in. False, too, when the work was given up.
  bool searchForCounterexample();
  bool wasGivenUp() const { return givenUp; }

  // System states from state 0 to the one before the cycle.
  const Vector<int>& getLeadIn() const { return pathToCycle; }
  // System states of the cycle, from the state where it closes.
  const Vector<int>& getCycle() const { return cycleStates; }
  const BuchiAutomaton2& getPropertyAutomaton() const { return propertyAutomaton; }

private:
  typedef BuchiAutomaton2::TransitionMap::const_iterator TransitionIterator;

  // One active call of either phase on the explicit stack.
  struct Frame
  {
    // The product state (system, property) whose transitions are tried.
    int systemState;
    int propertyState;
    // The next property transition to try.
    TransitionIterator next;
    // The property target being explored (first phase), -1 before one is
    // chosen.
    int target;
    // The index of the next system successor to ask for.
    int successorIndex;
    // SECOND_PHASE frames belong to the second phase; FIRST_PHASE frames
    // ask their successors for the first phase and then, when the target
    // is accepting, STARTING_SECOND for the second.
    int kind;
  };

  enum FrameKind
  {
    FIRST_PHASE,
    STARTING_SECOND,
    SECOND_PHASE
  };

  bool checkTransitionLabel(int systemState, const Bdd& label);
  StateSet& stateSet(int systemState);
  void pushFrame(int systemState, int propertyState, int kind);
  // The counterexample from the frames below the one that closed the
  // cycle.
  void recordCounterexample();

  System& system;
  BuchiAutomaton2 propertyAutomaton;
  Vector<StateSet> productStates;
  int cycleSystemState;
  int cyclePropertyState;
  Vector<int> pathToCycle;
  Vector<int> cycleStates;
  Vector<Frame> stack;
  const StopTest* stop;
  bool givenUp;
};

#endif
