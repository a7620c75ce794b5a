// Unification equations waiting for a theory's own solver, solved theory
// by theory (lowest priority first) in a depth-first search with
// backtracking; once nothing is pending, cycles among the bindings are
// looked for and an acyclic solved form is made idempotent.
//
// Every queued equation stays in unificationStack, in order of queueing,
// until restoreToMark cuts the stack back. The equations still waiting for
// a theory form a list through nextProblemInTheory, newest first, headed by
// the theory's firstProblemInTheory (-1 when none waits). When a theory is
// taken its whole list goes to one subproblem on subproblemStack and the
// head becomes -1; when that subproblem runs out of solutions the head is
// put back, so the same equations wait again. Theory entry 0 has no symbol
// and collects the clashes that either side could resolve.
#ifndef QUIVE_CORE_PENDING_UNIFICATION_STACK_HH
#define QUIVE_CORE_PENDING_UNIFICATION_STACK_HH

#include <iosfwd>

#include "core/memory/RootContainer.hh"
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

  enum Values
  {
    NONE = -1,
    // The theory index of a cycle subproblem.
    CYCLE_THEORY = -2,
    // The deepest nesting of subproblems a solution may need.
    MAX_SUBPROBLEM_DEPTH = 1000
  };

  PendingUnificationStack();
  ~PendingUnificationStack() override;

  void push(Symbol* controllingSymbol, DagNode* lhs, DagNode* rhs, bool marked = false);
  // False when neither top symbol can resolve the clash.
  bool resolveTheoryClash(DagNode* lhs, DagNode* rhs);
  // The current position, which subproblems save before pushing.
  int checkPoint() const { return unificationStack.length(); }
  // Drops the equations queued since the position.
  void restoreToMark(int mark);
  // The first (findFirst) or next solution into the context; false when
  // there is none left.
  bool solve(bool findFirst, UnificationContext& solution);
  // Warns, once per symbol, that its theory's solver may miss unifiers.
  void flagAsIncomplete(Symbol* symbol);
  // Whether some theory's solver has been flagged as incomplete.
  bool isIncomplete() const { return !incompleteSymbols.empty(); }
  void dump(std::ostream& s);

  void markReachableNodes() override;

private:
  // Statuses of the cycle search besides "explored from here to variable v".
  enum VariableStatus
  {
    UNVISITED = -1,
    FINISHED = -2
  };

  // What makeNewSubproblem did.
  enum NewSubproblem
  {
    // Nothing is left to solve: the context holds a solution.
    SOLVED,
    MADE,
    // The solution would need subproblems nested too deeply.
    TOO_DEEP
  };

  int makeNewSubproblem(UnificationContext& solution);
  int chooseTheoryToSolve() const;
  bool occursInList(const PendingUnification& p, int first, int stop) const;
  bool recursAlongPath(int theoryIndex) const;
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
