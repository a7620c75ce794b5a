// A set of transitions in disjunctive normal form: each transition is a
// conjunction of next states (a NatSet; empty when no obligation is left)
// with a propositional label (a Bdd over the proposition variables).
//
// Invariants: no label is false; no two transitions have equal next-state
// sets (their labels are or-ed); after insert, a transition whose set
// strictly contains another's has a label disjoint from the other's, since
// the smaller obligation covers those valuations. Iteration follows the
// order of NatSet.
#ifndef QUIVE_LTL_TRANSITION_SET_HH
#define QUIVE_LTL_TRANSITION_SET_HH

#include <iosfwd>
#include <map>

#include "foundation/Bdd.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class TransitionSet
{
public:
  typedef std::map<NatSet, Bdd> TransitionMap;
  typedef TransitionMap::value_type Transition;
  typedef TransitionMap::const_iterator const_iterator;

  // Inserts with subsumption; a false label changes nothing.
  void insert(const NatSet& nextStates, Bdd label);
  void insert(const Transition& transition) { insert(transition.first, transition.second); }
  void insertAll(const TransitionSet& other);
  // The receiver becomes the product of a and b (receiver distinct from
  // both).
  void conjoin(const TransitionSet& a, const TransitionSet& b);
  // The receiver becomes the source with every state s renamed to
  // renaming[s]; the renaming must be injective on the states used.
  void renumber(const TransitionSet& source, const Vector<int>& renaming);

  bool empty() const { return transitionMap.empty(); }
  int size() const { return static_cast<int>(transitionMap.size()); }
  const_iterator begin() const { return transitionMap.begin(); }
  const_iterator end() const { return transitionMap.end(); }
  const TransitionMap& getMap() const { return transitionMap; }

  // One line per transition: the indentation, the next states, a tab and
  // the label.
  void dump(std::ostream& s, int indentLevel) const;

private:
  TransitionMap transitionMap;
};

#endif
