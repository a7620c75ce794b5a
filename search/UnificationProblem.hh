// A system of equations t1 =? u1 /\ ... /\ tn =? un between terms of one
// module, and the enumeration of its order-sorted unifiers modulo the
// module's axioms, one per call.
//
// The unsorted work (solved forms modulo each theory, and the pending
// equations that combine theories) is the core's: the equations' solved
// forms are computed once, into `solvedForm` and `pending`, and `pending`
// then yields unsorted solutions one after another. For each unsorted
// solution the sorts of its unbound slots are settled by one BDD whose
// satisfying assignments are the maximal sort assignments under which
// every binding keeps the sort of its variable; each assignment is one
// unifier. The problem variables are slots 0 .. nrProblemVariables - 1 of
// `solvedForm` (numbered in order of first occurrence); the slots above
// are the fresh variables that theories introduced.
//
// Invariant between calls: while `sortAssignments` is active it enumerates
// the unifiers of the unsorted solution that `solvedForm` holds, and
// `solution` holds the one given out last. The unbound slots of a unifier
// are named #1, #2, ... in slot order, at maximal sorts.
#ifndef QUIVE_SEARCH_UNIFICATION_PROBLEM_HH
#define QUIVE_SEARCH_UNIFICATION_PROBLEM_HH

#include "core/CacheableState.hh"
#include "core/unification/PendingUnificationStack.hh"
#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"
#include "core/VariableInfo.hh"
#include "foundation/Vector.hh"

class DagNode;
class FreshVariableGenerator;
class Sort;
class SortBdds;
class Term;
class UnificationContext;
class UnifierSortAssignments;

class UnificationProblem : public CacheableState, public SimpleRootContainer
{
public:
  // Takes over the terms of both vectors (which are left empty) and the
  // generator. There is at least one equation, and as many right sides as
  // left sides. Prints the warning of an unsafe variable name, or lets the
  // theories warn of an operator without unification support; the problem
  // is then not well formed, and is deleted without asking for unifiers.
  UnificationProblem(Vector<Term*>& lhs, Vector<Term*>& rhs, FreshVariableGenerator* generator);
  ~UnificationProblem() override;

  bool isWellFormed() const { return wellFormed; }
  // The next order-sorted unifier into the solution; false when there is
  // none left. The dags of a unifier belong to the problem and change with
  // the next call.
  bool findNextUnifier();
  // Slots 0 .. problem variable count - 1 hold the bindings of the problem
  // variables.
  const Substitution& getSolution() const { return *solution; }
  // The problem variables with their names, for printing.
  const VariableInfo& getVariableInfo() const { return variableIndex; }
  // The fresh variables of the current unifier.
  int getNrFreeVariables() const;
  // Whether some theory's algorithm may have missed unifiers.
  bool isIncomplete() const { return pending.isIncomplete(); }

  void markReachableNodes() override;

private:
  Vector<Term*> lhsTerms;
  Vector<Term*> rhsTerms;
  FreshVariableGenerator* generator;
  VariableInfo variableIndex;
  SortBdds* sortEncoding;
  Vector<DagNode*> lhsDags;
  Vector<DagNode*> rhsDags;
  UnificationContext* solvedForm = nullptr;
  PendingUnificationStack pending;
  bool wellFormed = false;
  bool solvable = false;
  // Whether pending has been asked for its first solution.
  bool started = false;
  UnifierSortAssignments* sortAssignments = nullptr;
  Substitution* solution = nullptr;
};

#endif
