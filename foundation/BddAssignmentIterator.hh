// Enumeration of the satisfying assignments of a diagram over a range of
// variables.
//
// The node stack is the path of decision nodes from the root to the
// current choice; each node's variable holds 0 when the path took its low
// branch and 1 when it took the high one. The range's variables that the
// path does not test are the free variables; they count in binary with the
// last one as the least significant bit. Assignments therefore come path by
// path, low branches before high ones, and within a path in counting order.
// Unassigned entries hold -1; after nextAssignment() answers true, entries
// first to last hold 0 or 1.
#ifndef QUIVE_FOUNDATION_BDD_ASSIGNMENT_ITERATOR_HH
#define QUIVE_FOUNDATION_BDD_ASSIGNMENT_ITERATOR_HH

#include "foundation/Bdd.hh"
#include "foundation/Vector.hh"

class BddAssignmentIterator
{
public:
  BddAssignmentIterator(const Bdd& diagram, int firstVariable, int lastVariable);

  // Advances to the next satisfying assignment; false when there is none.
  // Once it has answered false the iterator stays exhausted.
  bool nextAssignment();
  const Vector<signed char>& getAssignment() const { return assignment; }

private:
  void descend(Bdd node);

  Bdd diagram;
  int firstVariable;
  int lastVariable;
  Vector<Bdd> nodeStack;
  Vector<int> freeVariables;
  Vector<signed char> assignment;
  bool firstTime;
};

#endif
