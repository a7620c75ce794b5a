// Backtracking over the two pairings of every pending problem of a
// commutative operator without identity.
#include "theories/cui/CUI_UnificationSubproblem.hh"

#include "core/DagNode.hh"
#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/UnificationContext.hh"
#include "theories/cui/CUI_DagNode.hh"

// Solves the queued problems by depth-first search. addUnification stores each pair of nodes;
// solve walks forward giving each problem its straight pairing and, on a failure or a request for
// another solution, walks back to the deepest problem not yet crossed. Both walks change the
// caller's substitution and pending stack, which each problem snapshots before its straight
// pairing. The first call must pass findFirst as true, since later calls resume from those
// snapshots.
void
CUI_UnificationSubproblem::addUnification(DagNode* lhs, DagNode* rhs, bool /* marked */, UnificationContext&)
{
  problems.append(Problem{static_cast<CUI_DagNode*>(lhs), static_cast<CUI_DagNode*>(rhs), Substitution(), 0, false});
}

bool
CUI_UnificationSubproblem::pair(Problem& p, bool crossed, UnificationContext& solution, PendingUnificationStack& pending)
{
  DagNode* l1 = p.lhs->getArgument(0);
  DagNode* l2 = p.lhs->getArgument(1);
  DagNode* r1 = p.rhs->getArgument(crossed ? 1 : 0);
  DagNode* r2 = p.rhs->getArgument(crossed ? 0 : 1);
  return l1->computeSolvedForm(r1, solution, pending) && l2->computeSolvedForm(r2, solution, pending);
}

bool
CUI_UnificationSubproblem::solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending)
{
  int nrProblems = problems.length();
  int i = findFirst ? 0 : nrProblems - 1;
  bool forward = findFirst;
  for (;;)
    {
      if (forward)
        {
          for (; i < nrProblems; ++i)
            {
              Problem& p = problems[i];
              p.savedSubstitution.copyFrom(solution);
              p.savedPendingState = pending.checkPoint();
              p.crossed = false;
              if (!pair(p, false, solution, pending))
                break;
            }
          if (i == nrProblems)
            return true;
        }
      // Backtrack: the deepest problem still to try its crossed pairing.
      for (; i >= 0; --i)
        {
          Problem& p = problems[i];
          if (p.crossed)
            continue;
          // The failed pairing may have bound variables through its first arguments, and later
          // problems may have added more; restoring this problem's snapshot drops both.
          solution.restoreFrom(p.savedSubstitution);
          pending.restoreToMark(p.savedPendingState);
          p.crossed = true;
          if (pair(p, true, solution, pending))
            break;
        }
      if (i < 0)
        {
          solution.restoreFrom(problems[0].savedSubstitution);
          pending.restoreToMark(problems[0].savedPendingState);
          return false;
        }
      // With three problems, a crossed success at 1 resumes the forward walk at 2; one at 2 makes
      // i equal 3, so the solution is returned at once.
      ++i;
      forward = true;
    }
}

void
CUI_UnificationSubproblem::markReachableNodes()
{
  for (const Problem& p : problems)
    p.savedSubstitution.markBindings();
}
