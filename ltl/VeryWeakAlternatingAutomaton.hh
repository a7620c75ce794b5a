// The very weak alternating automaton of an LTL formula in negative normal
// form, the first step from a formula to a Buchi automaton.
//
// Its states are subformulas (renumbered, after construction, in depth-
// first preorder from the initial conjunctions, so that only reachable
// ones remain); a state moves under a propositional label to a
// conjunction of states, and the transitions of each state are held in
// disjunctive normal form as a TransitionSet. The until states are the
// final states: no accepting run stays in one forever. The automaton is
// complete once constructed and is never changed; it keeps the BDD
// library running while it lives.
#ifndef QUIVE_LTL_VERY_WEAK_ALTERNATING_AUTOMATON_HH
#define QUIVE_LTL_VERY_WEAK_ALTERNATING_AUTOMATON_HH

#include <iosfwd>

#include "foundation/BddSession.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"
#include "ltl/StopTest.hh"
#include "ltl/TransitionSet.hh"

class LogicFormula;

class VeryWeakAlternatingAutomaton : private BddSession
{
public:
  // Construction asks `stop` between subformulas; when it answers true the
  // automaton is left incomplete and wasGivenUp() says so.
  VeryWeakAlternatingAutomaton(const LogicFormula* formula, int top, const StopTest* stop = nullptr);

  bool wasGivenUp() const { return givenUp; }

  const TransitionSet& getInitialStates() const { return initialStates; }
  int getNrStates() const { return states.length(); }
  const TransitionSet& getTransitionSet(int stateNr) const { return states[stateNr]; }
  int getNrFinalStates() const { return finalStates.length(); }
  int getFinalState(int index) const { return finalStates[index]; }

  // Inserts into fairnessSet the index of every final state whose
  // acceptance test the combined transition passes.
  void computeFairnessSet(const NatSet& nextStates, const Bdd& label, NatSet& fairnessSet) const;

  void dump(std::ostream& s) const;

private:
  void computeTransitionSet(int nodeNr, TransitionSet& result);
  void computeTransitions(int nodeNr);
  void renumberStates();
  void markReachable(const TransitionSet& transitionSet);
  bool satisfiesFinal(const NatSet& nextStates, const Bdd& label, int finalState) const;

  TransitionSet initialStates;
  Vector<TransitionSet> states;
  Vector<int> finalStates;
  const LogicFormula* formula;
  Vector<int> renaming;
  int nrNewStates;
  const StopTest* stop;
  bool givenUp = false;
};

#endif
