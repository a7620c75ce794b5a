// The pending unifications of one CUI operator with a left or right
// identity, solved together: depth first over the problems, each trying in
// turn the alternatives that its shape makes viable.
//
// For lhs = f(l1, l2), identity e, the alternatives (each a sequence of
// unifications performed left to right) are:
//   0  l1 =? r1, l2 =? r2          rhs = f(r1, r2)
//   1  l1 =? r2, l2 =? r1          rhs = f(r1, r2), commutative
//   2  l1 =? e, l2 =? rhs          left identity
//   3  l2 =? e, l1 =? rhs          right identity
//   4  r1 =? e, r2 =? lhs          rhs = f(r1, r2), left identity
//   5  r2 =? e, r1 =? lhs          rhs = f(r1, r2), right identity
//   6  rhs := purified copy of lhs rhs a variable, problem not marked
// Invariant: while the search stands at problem i, every problem before it
// holds the context's substitution and the pending stack's depth from just
// before its current alternative, and `alternative` names that alternative.
#ifndef QUIVE_THEORIES_CUI_CUI_UNIFICATION_SUBPROBLEM2_HH
#define QUIVE_THEORIES_CUI_CUI_UNIFICATION_SUBPROBLEM2_HH

#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"
#include "core/unification/UnificationSubproblem.hh"
#include "foundation/Vector.hh"

class CUI_DagNode;

// The 2 sets it apart from CUI_UnificationSubproblem, which takes the operators without an identity.
class CUI_UnificationSubproblem2 : public UnificationSubproblem, public SimpleRootContainer
{
public:
  // lhs is a node of the operator; rhs any dag.
  void addUnification(DagNode* lhs, DagNode* rhs, bool marked, UnificationContext& solution) override;
  bool solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending) override;

  void markReachableNodes() override;

private:
  enum Alternatives
  {
    STRAIGHT,
    CROSSED,
    LEFT_COLLAPSE,
    RIGHT_COLLAPSE,
    RHS_LEFT_COLLAPSE,
    RHS_RIGHT_COLLAPSE,
    BIND_VARIABLE,
    NR_ALTERNATIVES
  };

  struct Problem
  {
    CUI_DagNode* lhs;
    DagNode* rhs;
    // Bit k set when alternative k is viable.
    int viable;
    Substitution savedSubstitution;
    int savedPendingState;
    int alternative;
  };

  // The first (findFirst) or next alternative of one problem that works.
  static bool solveProblem(Problem& p, bool findFirst, UnificationContext& solution, PendingUnificationStack& pending);
  static bool tryAlternative(Problem& p, int alternative, UnificationContext& solution, PendingUnificationStack& pending);
  static bool bindVariable(Problem& p, UnificationContext& solution, PendingUnificationStack& pending);

  Vector<Problem> problems;
};

#endif
