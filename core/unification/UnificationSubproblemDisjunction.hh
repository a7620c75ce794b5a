// Theory clashes that either side could resolve: every assignment of a
// controlling side to each clash, counting down from all-left.
#ifndef QUIVE_CORE_UNIFICATION_SUBPROBLEM_DISJUNCTION_HH
#define QUIVE_CORE_UNIFICATION_SUBPROBLEM_DISJUNCTION_HH

#include "core/unification/UnificationSubproblem.hh"
#include "foundation/Vector.hh"

class UnificationSubproblemDisjunction : public UnificationSubproblem
{
public:
  struct TheoryClash
  {
    DagNode* lhs = nullptr;
    DagNode* rhs = nullptr;
    int mark = 0;
    bool lhsControls = false;
  };

  void addUnification(DagNode* lhs, DagNode* rhs, bool marked, UnificationContext& solution) override;
  bool solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending) override;

private:
  Vector<TheoryClash> problems;
};

#endif
