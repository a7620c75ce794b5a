// Every way of giving each clash to one of its two sides.
#include "core/unification/UnificationSubproblemDisjunction.hh"

#include "core/DagNode.hh"
#include "core/unification/PendingUnificationStack.hh"

void
UnificationSubproblemDisjunction::addUnification(DagNode* lhs,
                                                 DagNode* rhs,
                                                 bool /* marked */,
                                                 UnificationContext& /* solution */)
{
  problems.append(TheoryClash{lhs, rhs, 0, false});
}

// The combinations count down like a binary number from all-left, the last
// clash changing fastest.
bool
UnificationSubproblemDisjunction::solve(bool findFirst,
                                        UnificationContext& /* solution */,
                                        PendingUnificationStack& pending)
{
  int nrProblems = problems.length();
  int first = 0;
  if (!findFirst)
    {
      int k = nrProblems - 1;
      while (k >= 0 && !problems[k].lhsControls)
        --k;
      if (k < 0)
        {
          pending.restoreToMark(problems[0].mark);
          return false;
        }
      TheoryClash& c = problems[k];
      pending.restoreToMark(c.mark);
      c.lhsControls = false;
      pending.push(c.rhs->symbol(), c.rhs, c.lhs, true);
      first = k + 1;
    }
  for (int i = first; i < nrProblems; ++i)
    {
      TheoryClash& c = problems[i];
      c.mark = pending.checkPoint();
      c.lhsControls = true;
      pending.push(c.lhs->symbol(), c.lhs, c.rhs, true);
    }
  return true;
}
