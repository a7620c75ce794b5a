// The PIG-PUG solver: the unifiers of one word equation lhs =? rhs over
// numbered variables, modulo associativity without identity, one per call.
//
// Each step compares the two leading letters (the heads) and rewrites the
// equation by one of three rules: x becomes y x (rule one), y becomes x y
// (rule two), or x and y become one (rule three); equal heads cancel. A
// step only moves the index of a side's current unificand, or pushes a new
// unificand when a substitution changes a side, and records its move on
// `path`, so that undoing it restores the equation exactly; the unifiers
// are found by a depth-first search over the rules with backtracking. The
// search space may be infinite, so the solver runs in one of three modes
// chosen at construction: cycle detection over the states met (when no
// unconstrained variable occurs three times or more), a depth bound (when
// one does), or, for a linear equation, neither. Incompleteness (a cycle
// through a state that leads to a solution, or a hit depth bound) is
// recorded once and reported with every result after.
//
// Invariants between calls: the top unificand of each stack is the
// current side, and the stacks hold exactly the unificands pushed by the
// moves on `path`; in cycle-detection mode `traversal` lists the states
// from which the rule moves on `path` were made, in path order, each with
// `onStack` set.
#ifndef QUIVE_THEORIES_AU_PIG_PUG_HH
#define QUIVE_THEORIES_AU_PIG_PUG_HH

#include <map>
#include <vector>

#include "foundation/Vector.hh"

class PigPug
{
public:
  typedef Vector<int> Word;
  typedef Vector<Word> Unifier;

  // Constraints of a variable; a value >= 0 is a theory value: the
  // variable stands for one term whose top symbol has that index, and may
  // be equated only with variables of the same value or unconstrained
  // ones.
  enum Constraint
  {
    // May be bound to any non-empty word.
    NONE = -1,
    // May be bound to exactly one variable.
    ELEMENT = -2
  };

  // Bits of the result of getNextUnifier.
  enum ResultFlags
  {
    UNIFIER = 1,
    INCOMPLETE = 2
  };

  PigPug(const Word& lhs,
         const Word& rhs,
         const Vector<int>& constraintMap,
         int lastVariable,
         int nextFreshVariable,
         bool linear);

  // The next unifier: one word per variable 0 .. lastVariable, variables
  // that it introduces numbered from nextFreshVariable on; `nextFree` is
  // then the first number it does not use. The flags say whether there
  // was a unifier and whether incompleteness has been reported.
  int getNextUnifier(Unifier& unifier, int& nextFree);

  bool usesCycleDetection() const { return cycleDetection; }
  int getDepthBound() const { return depthBound; }

private:
  enum Moves
  {
    RHS_TAKE = 1,
    LHS_TAKE = 2,
    RHS_ASSIGN = 4,
    LHS_PUSH = 8,
    RHS_PUSH = 16,
    CANCEL = 32,
    RULE_MASK = RHS_TAKE | LHS_TAKE,
    CANCELLATION = CANCEL | RHS_TAKE | LHS_TAKE
  };

  // Results of a step.
  enum StepResults
  {
    FAILURE = -1,
    NO_RULE = 0,
    LHS_DONE = 1,
    RHS_DONE = 2,
    CONTINUE = 4
  };

  struct Unificand
  {
    int index;
    std::vector<int> word;
  };

  struct StateInfo
  {
    bool onStack;
    bool onCycle;
    bool leadsToSolution;
  };

  int constraint(int variable) const { return constraintMap[variable]; }
  static int remaining(const Unificand& u) { return static_cast<int>(u.word.size()) - u.index; }
  static int head(const Unificand& u) { return u.word[u.index]; }
  Unificand& lhs() { return lhsStack.back(); }
  Unificand& rhs() { return rhsStack.back(); }

  // Substitutions in the top unificand of a stack, pushing the changed one
  // (index 0) when the variable occurs; whether one was pushed.
  static bool prefix(std::vector<Unificand>& stack, int variable, int before, int from);
  static bool replace(std::vector<Unificand>& stack, int variable, int by);

  int stepResult();
  int ruleOne();
  int ruleTwo();
  int ruleThree();
  int cancel();
  bool feasible();
  bool linearFeasible();
  int forwardWithCycleDetection();
  int forwardWithoutStates();
  void popState();
  bool acceptTerminal(int result);
  void noteSolution();
  void noteIncomplete(const char* message);
  int undoMove();
  // The depth-first search from a step result; true at a solution, false
  // when exhausted.
  bool search(int result);
  int buildUnifier(Unifier& unifier);

  const Vector<int>& constraintMap;
  int lastVariable;
  int nextFreshVariable;
  bool linear;
  bool cycleDetection;
  int depthBound;
  int incompleteness;
  std::vector<Unificand> lhsStack;
  std::vector<Unificand> rhsStack;
  Vector<int> path;
  std::map<std::vector<int>, int> stateMap;
  Vector<StateInfo> stateInfo;
  Vector<int> traversal;
  // Whether the search has begun (a later call resumes it).
  bool started;
  // Occurrence counts, by variable, for the feasibility test.
  Vector<int> counts;
};

#endif
