// The interface of a theory's unification solver: it takes its equations,
// then enumerates solutions, first with findFirst set and then without.
#ifndef QUIVE_CORE_UNIFICATION_SUBPROBLEM_HH
#define QUIVE_CORE_UNIFICATION_SUBPROBLEM_HH

class DagNode;
class PendingUnificationStack;
class UnificationContext;

class UnificationSubproblem
{
public:
  virtual ~UnificationSubproblem() = default;

  virtual void addUnification(DagNode* lhs, DagNode* rhs, bool marked, UnificationContext& solution);
  virtual bool solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending);
};

#endif
