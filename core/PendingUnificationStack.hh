// Unification equations waiting for a theory's own solver, solved theory
// by theory (lowest priority first) in a depth-first search with
// backtracking; once nothing is pending, cycles among the bindings are
// looked for and an acyclic solved form is made idempotent.
#ifndef QUIVE_CORE_PENDING_UNIFICATION_STACK_HH
#define QUIVE_CORE_PENDING_UNIFICATION_STACK_HH

#include <iosfwd>

#include "core/RootContainer.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class DagNode;
class Symbol;
class UnificationContext;
class UnificationSubproblem;

class PendingUnificationStack : public SimpleRootContainer
{
public:
  struct Theory
  {
    Symbol* controllingSymbol = nullptr;
    int firstProblemInTheory = -1;
  };

  struct PendingUnification
  {
    int theoryIndex = 0;
    int nextProblemInTheory = -1;
    DagNode* lhs = nullptr;
    DagNode* rhs = nullptr;
    bool marked = false;
  };

  struct ActiveSubproblem
  {
    // -2 for a cycle subproblem.
    int theoryIndex = 0;
    int savedFirstProblem = -1;
    UnificationSubproblem* subproblem = nullptr;
  };

  PendingUnificationStack();
  ~PendingUnificationStack() override;

  void push(Symbol* controllingSymbol, DagNode* lhs, DagNode* rhs, bool marked = false);
  // False when neither top symbol can resolve the clash.
  bool resolveTheoryClash(DagNode* lhs, DagNode* rhs);
  int checkPoint() const { return unificationStack.length(); }
  void restoreToMark(int mark);
  bool solve(bool findFirst, UnificationContext& solution);
  void flagAsIncomplete(Symbol* symbol);
  void dump(std::ostream& s);

  void markReachableNodes() override;

private:
  bool makeNewSubproblem(UnificationContext& solution);
  int chooseTheoryToSolve() const;
  int findCycle(UnificationContext& solution);
  int findCycleFrom(int index, UnificationContext& solution);

  Vector<Theory> theoryTable;
  Vector<PendingUnification> unificationStack;
  Vector<ActiveSubproblem> subproblemStack;
  NatSet incompleteSymbols;
  Vector<int> variableStatus;
  Vector<int> variableOrder;
};

#endif
