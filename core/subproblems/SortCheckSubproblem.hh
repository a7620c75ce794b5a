// A sort check deferred from matching because membership axioms may still
// lower the subject's sort.
#ifndef QUIVE_CORE_SORT_CHECK_SUBPROBLEM_HH
#define QUIVE_CORE_SORT_CHECK_SUBPROBLEM_HH

#include "core/subproblems/Subproblem.hh"

class DagNode;
class Sort;

class SortCheckSubproblem : public Subproblem
{
public:
  SortCheckSubproblem(DagNode* subject, const Sort* sort) : subject(subject), sort(sort), result(-1) {}

  bool solve(bool findFirst, RewritingContext& solution) override;

private:
  DagNode* subject;
  const Sort* sort;
  int result;
};

#endif
