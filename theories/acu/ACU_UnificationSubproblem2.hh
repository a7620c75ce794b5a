// The pending unifications of one associative-commutative operator, with or
// without identity, solved together through a linear homogeneous
// Diophantine system.
//
// Every distinct argument (subterm) of the dags involved is one unknown;
// each problem is one row of multiplicities, left arguments positive and
// right arguments negative. The system's minimal solutions form a basis. A
// unifier selects some basis elements, gives each a fresh variable, and
// assigns every subterm the sum of those variables weighted by the
// element's value for it. Without identity every subterm must receive
// something, and the selections come from a backtracking search; with
// identity a subterm that receives nothing is unified with the identity,
// and the admissible selections are the satisfying assignments of a BDD
// over the basis elements.
//
// Invariants: the subterms, rows, bounds and basis do not change once the
// first solve has begun. `basis` lists the elements in the order they were
// kept, the most recent first; each entry's `remainingCoverage` is the
// union of the supports of the entries after it. In the search without
// identity, `totals` and `uncovered` describe `selection`, and `cursor` is
// the next entry to consider.
#ifndef QUIVE_THEORIES_ACU_ACU_UNIFICATION_SUBPROBLEM2_HH
#define QUIVE_THEORIES_ACU_ACU_UNIFICATION_SUBPROBLEM2_HH

#include <list>
#include <vector>

#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"
#include "core/unification/UnificationSubproblem.hh"
#include "foundation/BddSession.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class ACU_Symbol;
class BddAssignmentIterator;
class Symbol;

// The 2 counts no versions: the ACU theory has this one unification subproblem, named as its AU and CUI kin.
class ACU_UnificationSubproblem2 : public UnificationSubproblem, public SimpleRootContainer
{
public:
  explicit ACU_UnificationSubproblem2(ACU_Symbol* topSymbol);
  ~ACU_UnificationSubproblem2() override;

  // lhs is a dag of the operator; rhs another one, a variable, or, in a
  // marked problem (a clash resolved through the identity), a dag of
  // another theory.
  void addUnification(DagNode* lhs, DagNode* rhs, bool marked, UnificationContext& solution) override;
  bool solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending) override;

  void markReachableNodes() override;

private:
  struct Entry
  {
    Vector<int> element;
    NatSet remainingCoverage;
    int index;
  };

  // Adds value to the multiplicity of the subterm (a variable standing for
  // the last one of its binding chain); -1 for a variable bound to the
  // identity, which enters nothing.
  int enterSubterm(DagNode* dag, int value, const UnificationContext& solution);
  void enterArguments(DagNode* dag, int sign, const UnificationContext& solution);
  void classify(int i, const UnificationContext& solution, Symbol*& stableSymbol);
  // False when the basis cannot cover the subterms that must be covered
  // (or the problem is not worth solving further).
  bool buildBasis(const UnificationContext& solution, PendingUnificationStack& pending);
  void buildSelectionBdd();
  bool nextSelection(bool first);
  bool nextSelectionWithoutIdentity(bool first);
  bool backtrack();
  bool exceedsBounds(const Entry& e) const;
  bool buildUnifier(UnificationContext& solution, PendingUnificationStack& pending);

  // Keeps the BDD library running while the iterator holds BDDs.
  BddSession bddSession;
  ACU_Symbol* topSymbol;
  Vector<DagNode*> subterms;
  std::list<Vector<int>> unifications;
  std::vector<Entry> basis;
  Vector<int> multiplicities;
  NatSet accumulatedSupport;
  Vector<int> totals;
  Vector<int> upperBounds;
  NatSet needsCover;
  NatSet uncovered;
  Vector<int> selection;
  int cursor;
  Substitution savedSubstitution;
  Substitution preSolveSubstitution;
  int savedPendingState;
  BddAssignmentIterator* assignmentIterator;
  NatSet markedSubterms;
  // Whether the first call has been made (the search keeps going from
  // where it stopped after it).
  bool started;
};

#endif
