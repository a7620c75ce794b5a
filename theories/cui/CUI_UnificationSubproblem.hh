// The pending unifications of one commutative operator without identity,
// each between two of its nodes, solved together: depth first over the
// problems, each trying the straight pairing of the arguments before the
// crossed one.
//
// Invariant: while the search stands at problem i, every problem before it
// holds the context's substitution and the pending stack's depth as they
// were just before its current pairing was made, and `crossed` says which
// pairing that is; restoring problem 0's saved state undoes everything.
#ifndef QUIVE_THEORIES_CUI_CUI_UNIFICATION_SUBPROBLEM_HH
#define QUIVE_THEORIES_CUI_CUI_UNIFICATION_SUBPROBLEM_HH

#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"
#include "core/unification/UnificationSubproblem.hh"
#include "foundation/Vector.hh"

class CUI_DagNode;

class CUI_UnificationSubproblem : public UnificationSubproblem, public SimpleRootContainer
{
public:
  // Both sides are nodes of the operator; the marked flag plays no part.
  void addUnification(DagNode* lhs, DagNode* rhs, bool marked, UnificationContext& solution) override;
  bool solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending) override;

  void markReachableNodes() override;

private:
  struct Problem
  {
    CUI_DagNode* lhs;
    CUI_DagNode* rhs;
    Substitution savedSubstitution;
    int savedPendingState;
    bool crossed;
  };

  // The pairing of problem i, straight or crossed.
  static bool pair(Problem& p, bool crossed, UnificationContext& solution, PendingUnificationStack& pending);

  Vector<Problem> problems;
};

#endif
