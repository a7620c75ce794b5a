// Breaking a cycle of bindings through non-variable terms.
#include "core/unification/CompoundCycleSubproblem.hh"

#include "core/BinarySymbol.hh"
#include "core/DagNode.hh"
#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"

void
CompoundCycleSubproblem::markReachableNodes()
{
  savedSubstitution.markBindings();
}

// Whether the symbol occurs in its own identity element, directly or through
// the identities of the binary symbols met there; cached in the symbol.
static bool
identityContainsSelf(BinarySymbol* symbol)
{
  int known = symbol->getIdentityContainsSelf();
  if (known == -1)
    {
      NatSet visited;
      Term* identity = symbol->getIdentity();
      known = identity != nullptr && symbol->mightOccurIn(identity, visited) ? 1 : 0;
      symbol->setIdentityContainsSelf(known);
    }
  return known == 1;
}

// Alternatives 0 to n - 1 hand binding i back to its variable's theory;
// alternatives n to 2n - 1 make the variable after item i an identity of
// the top symbol of item i's binding. An alternative whose variable was
// never recorded in the context has no variable dag to work with and is
// skipped. Every alternative starts from the solution and pending stack as
// they were at the first call.
bool
CompoundCycleSubproblem::solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (findFirst)
    {
      savedSubstitution.copyFrom(solution);
      savedMark = pending.checkPoint();
      nextAlternative = 0;
    }
  else
    restore(solution, pending);

  int nrItems = items.length();
  while (nextAlternative < nrItems)
    {
      int x = items[nextAlternative];
      ++nextAlternative;
      DagNode* t = solution.value(x);
      VariableDagNode* v = solution.getVariableDagNode(x);
      if (v != nullptr && t->symbol()->canResolveTheoryClash())
        {
          pending.push(t->symbol(), t, v, true);
          solution.bind(x, nullptr);
          return true;
        }
    }
  while (nextAlternative < 2 * nrItems)
    {
      int i = nextAlternative - nrItems;
      ++nextAlternative;
      DagNode* t = solution.value(items[i]);
      VariableDagNode* w = solution.getVariableDagNode(items[(i + 1) % nrItems]);
      BinarySymbol* b = dynamic_cast<BinarySymbol*>(t->symbol());
      if (w == nullptr || b == nullptr || !identityContainsSelf(b))
        continue;
      DagNode* identity = b->getIdentityDag();
      if (!identity->isGround())
        identity->computeGroundSubtermSorts();
      if (identity->computeSolvedForm(w, solution, pending))
        return true;
      // A failed attempt may have bound variables and queued equations.
      restore(solution, pending);
    }
  return false;
}

void
CompoundCycleSubproblem::restore(UnificationContext& solution, PendingUnificationStack& pending)
{
  solution.restoreFrom(savedSubstitution);
  pending.restoreToMark(savedMark);
}
