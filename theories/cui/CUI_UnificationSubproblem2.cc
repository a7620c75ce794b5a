// Backtracking over the alternatives of every pending problem of a CUI
// operator with an identity.
#include "theories/cui/CUI_UnificationSubproblem2.hh"

#include "core/DagNode.hh"
#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "theories/cui/CUI_DagNode.hh"
#include "theories/cui/CUI_Symbol.hh"

namespace
{
// The identity as a dag with its ground sorts.
DagNode*
identityDag(CUI_Symbol* s)
{
  DagNode* e = s->getIdentityDag();
  // Sorts are computed only while the dag is not yet flagged ground, so repeated collapse attempts
  // don't redo the work.
  if (!e->isGround())
    e->computeGroundSubtermSorts();
  return e;
}

bool
sameVariable(const VariableDagNode* a, const VariableDagNode* b)
{
  // Two distinct nodes can stand for one variable, so when the pointers differ the symbol and the
  // name decide.
  return a == b || (a->symbol() == b->symbol() && a->id() == b->id());
}
}  // namespace

void
CUI_UnificationSubproblem2::addUnification(DagNode* lhs, DagNode* rhs, bool marked, UnificationContext&)
{
  CUI_DagNode* l = static_cast<CUI_DagNode*>(lhs);
  CUI_Symbol* s = l->symbol();
  // With both identities, an unmarked variable on the right gives bits 2, 3 and 6, that is 4 + 8 +
  // 64 = 76; a marked one loses bit 6 and leaves 12.
  int viable = 0;
  if (rhs->symbol() == s)
    {
      viable |= 1 << STRAIGHT;
      if (s->comm())
        viable |= 1 << CROSSED;
      if (s->leftId())
        viable |= 1 << RHS_LEFT_COLLAPSE;
      if (s->rightId())
        viable |= 1 << RHS_RIGHT_COLLAPSE;
    }
  else if (!marked && dynamic_cast<VariableDagNode*>(rhs) != nullptr)
    viable |= 1 << BIND_VARIABLE;
  // Collapses of the left side need nothing from the shape of rhs, so these two are offered for
  // every problem.
  if (s->leftId())
    viable |= 1 << LEFT_COLLAPSE;
  if (s->rightId())
    viable |= 1 << RIGHT_COLLAPSE;
  problems.append(Problem{l, rhs, viable, Substitution(), 0, 0});
}

bool
CUI_UnificationSubproblem2::tryAlternative(Problem& p,
                                           int alternative,
                                           UnificationContext& solution,
                                           PendingUnificationStack& pending)
{
  CUI_DagNode* lhs = p.lhs;
  DagNode* l1 = lhs->getArgument(0);
  DagNode* l2 = lhs->getArgument(1);
  switch (alternative)
    {
    case STRAIGHT:
    case CROSSED:
      {
        CUI_DagNode* rhs = static_cast<CUI_DagNode*>(p.rhs);
        DagNode* r1 = rhs->getArgument(alternative == STRAIGHT ? 0 : 1);
        DagNode* r2 = rhs->getArgument(alternative == STRAIGHT ? 1 : 0);
        return l1->computeSolvedForm(r1, solution, pending) && l2->computeSolvedForm(r2, solution, pending);
      }
    case LEFT_COLLAPSE:
      // The identity goes first, so whatever it binds in l1 is already in the solution when l2
      // meets the whole right side.
      return l1->computeSolvedForm(identityDag(lhs->symbol()), solution, pending)
             && l2->computeSolvedForm(p.rhs, solution, pending);
    case RIGHT_COLLAPSE:
      return l2->computeSolvedForm(identityDag(lhs->symbol()), solution, pending)
             && l1->computeSolvedForm(p.rhs, solution, pending);
    case RHS_LEFT_COLLAPSE:
    case RHS_RIGHT_COLLAPSE:
      {
        CUI_DagNode* rhs = static_cast<CUI_DagNode*>(p.rhs);
        DagNode* collapsing = rhs->getArgument(alternative == RHS_LEFT_COLLAPSE ? 0 : 1);
        DagNode* survivor = rhs->getArgument(alternative == RHS_LEFT_COLLAPSE ? 1 : 0);
        // The roles are turned round here: the surviving argument of rhs is unified with the whole
        // of lhs, not with one of its arguments.
        return collapsing->computeSolvedForm(identityDag(lhs->symbol()), solution, pending)
               && survivor->computeSolvedForm(lhs, solution, pending);
      }
    case BIND_VARIABLE:
      return bindVariable(p, solution, pending);
    }
  return false;
}

// The variable must not occur as an argument of the copy it is bound to.
bool
CUI_UnificationSubproblem2::bindVariable(Problem& p, UnificationContext& solution, PendingUnificationStack& pending)
{
  // The end of the chain is what gets tested and bound; binding p.rhs itself could overwrite a
  // link to another variable.
  VariableDagNode* v = static_cast<VariableDagNode*>(p.rhs)->followBindingChain(solution);
  // An existing binding is kept and must itself unify with lhs.
  if (DagNode* binding = solution.value(v->getIndex()))
    return binding->computeSolvedForm(p.lhs, solution, pending);
  for (int i = 0; i < 2; ++i)
    {
      if (VariableDagNode* a = dynamic_cast<VariableDagNode*>(p.lhs->getArgument(i)))
        {
          // Following the argument's chain too catches f(Y, b) =? X when Y is already bound to X.
          // Solutions such as f(X, Y) =? X with Y the identity come from the collapse
          // alternatives, tried earlier.
          if (sameVariable(a->followBindingChain(solution), v))
            return false;
        }
    }
  DagNode* purified = p.lhs->makePurifiedCopy(solution, pending);
  if (purified == nullptr)
    return false;
  solution.bindVariable(v, purified);
  return true;
}

// On success the problem's snapshot and alternative number stay behind for the next call to resume
// from; on failure the context is left as it was before this problem's first attempt.
bool
CUI_UnificationSubproblem2::solveProblem(Problem& p,
                                         bool findFirst,
                                         UnificationContext& solution,
                                         PendingUnificationStack& pending)
{
  int start = 0;
  if (!findFirst)
    {
      // The last alternative succeeded, so its bindings and those of later problems are still in
      // place and must go before the next one is tried.
      solution.restoreFrom(p.savedSubstitution);
      pending.restoreToMark(p.savedPendingState);
      start = p.alternative + 1;
    }
  for (int a = start; a < NR_ALTERNATIVES; ++a)
    {
      if ((p.viable & (1 << a)) == 0)
        continue;
      p.savedSubstitution.copyFrom(solution);
      p.savedPendingState = pending.checkPoint();
      p.alternative = a;
      if (tryAlternative(p, a, solution, pending))
        return true;
      // An alternative is two unifications, and the first may have left bindings or pending
      // entries before the second failed.
      solution.restoreFrom(p.savedSubstitution);
      pending.restoreToMark(p.savedPendingState);
    }
  return false;
}

// Moves right after a success, starting the next problem afresh, and left after a failure, asking
// the previous problem for its next alternative. A repeat call enters at the last problem as if
// the one after it had just failed.
bool
CUI_UnificationSubproblem2::solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending)
{
  int nrProblems = problems.length();
  int i = findFirst ? 0 : nrProblems - 1;
  bool first = findFirst;
  for (;;)
    {
      if (solveProblem(problems[i], first, solution, pending))
        {
          if (++i == nrProblems)
            return true;
          first = true;
        }
      else
        {
          if (--i < 0)
            return false;
          first = false;
        }
    }
}

void
CUI_UnificationSubproblem2::markReachableNodes()
{
  // A snapshot may hold the only reference to a binding that the current solution has since
  // replaced, and a later restore would bring it back.
  for (const Problem& p : problems)
    p.savedSubstitution.markBindings();
}
