// The order-sorted unifiers of an unsorted solution: one per maximal
// assignment of sorts to its unbound slots under which every binding of a
// problem variable keeps that variable's sort.
//
// The sorts of a whole unsorted solution are settled by one BDD. The BDD
// variables 0 .. maxNrBits - 1 are scratch space; each unbound slot has a
// block of bits of its own from there up, bit i being bit i of the index of
// its sort within its kind. The constraint says that every unbound slot and
// every binding of a problem variable stays at or below its sort, cut down
// so that no slot could take a strictly greater sort; its satisfying
// assignments are enumerated, and each becomes a unifier whose unbound
// slots are new variables named #1, #2, ... (or %1, %2, ...) in slot order.
//
// In the narrowing layout some original slots are nobody's variables
// (their sort is null) and are ignored; only the unbound slots that occur
// in the bindings of variables get BDD bits, and the other unbound
// variables keep their own sorts; fresh slots that occur nowhere are not
// named. Otherwise every unbound slot gets bits and a name.
//
// Invariant: while an enumeration exists it belongs to the unsorted
// solution given to start, `freeVariables` lists the slots to be named in
// slot order and `slotToBdd` gives the first BDD variable of each slot
// that has bits (-1 for the others). The solution must not change while
// its unifiers are asked for.
#ifndef QUIVE_SEARCH_UNIFIER_SORT_ASSIGNMENTS_HH
#define QUIVE_SEARCH_UNIFIER_SORT_ASSIGNMENTS_HH

#include "foundation/Bdd.hh"
#include "foundation/BddSession.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class BddAssignmentIterator;
class FreshVariableGenerator;
class PendingUnificationStack;
class Sort;
class SortBdds;
class Substitution;
class UnificationContext;

class UnifierSortAssignments
{
public:
  // variableSorts: the sort of each problem variable, by index (null for
  // a slot that is no variable, in the narrowing layout).
  UnifierSortAssignments(SortBdds* sortBdds,
                         FreshVariableGenerator* generator,
                         const Vector<Sort*>& variableSorts,
                         int variableFamily = 0,
                         bool narrowingLayout = false);
  ~UnifierSortAssignments();
  UnifierSortAssignments(const UnifierSortAssignments&) = delete;
  UnifierSortAssignments& operator=(const UnifierSortAssignments&) = delete;

  // Starts on the unsorted solution; false when it has no well-sorted
  // instance (and there is then no enumeration).
  bool start(const UnificationContext& unsorted);
  // The next unifier of the solution started on into `solution`, whose
  // first slots are then the problem variables' bindings; false (and the
  // enumeration dropped) when there is none left.
  bool nextUnifier(const UnificationContext& unsorted, Substitution& solution);
  // The next unifier of a problem whose unsorted solutions `pending` yields
  // into `unsorted`: the next one of the solution in hand, else the first
  // of the next solution that has one (pending's first solution when
  // `started` is false, which this then sets); false when none is left.
  bool findNextUnifier(PendingUnificationStack& pending,
                       bool& started,
                       UnificationContext& unsorted,
                       Substitution& solution);
  bool isActive() const { return assignments != nullptr; }
  // The fresh variables of the current unifier.
  int getNrFreeVariables() const { return freeVariables.length(); }

private:
  Sort* slotSort(const UnificationContext& unsorted, int slot) const;
  // The replacement pairs, remade after the BDD variable count was raised.
  void preparePairs();
  static bool isForced(const Bdd& constraint, int firstVariable, int nrBits);
  static bool isSingleAssignment(const Bdd& constraint, int nrBits);

  // Keeps the BDD library running for as long as diagrams are held.
  BddSession bddSession;
  SortBdds* sortBdds;
  FreshVariableGenerator* generator;
  Vector<Sort*> variableSorts;
  int variableFamily;
  bool narrowingLayout;
  NatSet inBindings;
  Vector<int> freeVariables;
  Vector<int> slotToBdd;
  BddAssignmentIterator* assignments = nullptr;
  bddPair* toScratch = nullptr;
  bddPair* toSlot = nullptr;
  int pairVariableCount = 0;
};

#endif
