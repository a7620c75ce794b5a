// The Buchi automaton of an LTL formula: the generalised automaton made
// small and degeneralised with a counter of fairness conditions, so that
// acceptance is a plain set of accepting states, then merged where
// acceptance allows. It is the property automaton of the model checker.
//
// State s + c * g stands for generalised state s (of g) with counter c
// (0 <= c <= k, k conditions); counter k means every condition has been
// seen, and those states are the accepting ones. Invariants: a transition
// map never holds two transitions to one target; states with equal maps
// share one map index. Entries of `stateMap` are -1 for states never
// reached (none after the first merge pass).
#ifndef QUIVE_LTL_BUCHI_AUTOMATON2_HH
#define QUIVE_LTL_BUCHI_AUTOMATON2_HH

#include <iosfwd>

#include "foundation/BddSession.hh"
#include "foundation/IndexedSet.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"
#include "ltl/BddOrder.hh"
#include "ltl/StopTest.hh"

class GenBuchiAutomaton;
class LogicFormula;

// The 2 counts no versions: it sets the plain automaton apart from the generalised GenBuchiAutomaton it is made from.
class BuchiAutomaton2 : private BddSession
{
public:
  // Target state to label, in target order.
  typedef LabelMap<int> TransitionMap;

  // Every step of the construction asks `stop` (which must outlive the
  // construction) first; once it answers true the automaton is given up,
  // incomplete, and wasGivenUp() says so.
  BuchiAutomaton2(const LogicFormula* formula, int top, const StopTest* stop = nullptr);

  const NatSet& getInitialStates() const { return initialStates; }
  const NatSet& getAcceptingStates() const { return acceptingStates; }
  bool isAccepting(int stateNr) const { return acceptingStates.contains(stateNr); }
  int getNrStates() const { return stateMap.length(); }
  bool wasGivenUp() const { return givenUp; }
  const TransitionMap& getTransitions(int stateNr) const { return transitionMaps.value(stateMap[stateNr]); }

  void dump(std::ostream& s) const;

private:
  static constexpr int EXPLORING = 2147483647;

  void explore(const GenBuchiAutomaton& generalised, int stateNr, int counter);
  static void insertTransition(TransitionMap& map, int target, const Bdd& label);
  bool hasNonAcceptingTarget(const TransitionMap& map) const;
  void collapseStates();

  NatSet initialStates;
  NatSet acceptingStates;
  Vector<int> stateMap;
  IndexedSet<TransitionMap> transitionMaps;
  // Generalised states and fairness conditions while degeneralising.
  int nrGeneralisedStates;
  int nrConditions;
  const StopTest* stop;
  bool givenUp = false;
};

#endif
