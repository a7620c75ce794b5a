// The membership-axiom table of a symbol: final order and application.
#include "core/statements/SortConstraintTable.hh"

#include <algorithm>

#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/SortConstraint.hh"
#include "core/subproblems/Subproblem.hh"

// Acceptance may depend on the axioms already accepted (a variable's sort
// may admit the symbol only through another axiom), so passes repeat until
// one accepts nothing. The sort is stable, so that axioms of one sort keep
// the order in which the module offered them and traces reproduce.
void
SortConstraintTable::arrangeSortConstraints()
{
  constraintsOrdered = true;
  if (sortConstraints.empty())
    return;
  Vector<SortConstraint*> waiting;
  waiting.swap(sortConstraints);
  bool appended;
  do
    {
      appended = false;
      int nrWaiting = 0;
      for (SortConstraint* sc : waiting)
        {
          if (acceptSortConstraint(sc))
            {
              sortConstraints.append(sc);
              appended = true;
            }
          else
            waiting[nrWaiting++] = sc;
        }
      waiting.contractTo(nrWaiting);
    }
  while (appended && !waiting.empty());
  std::stable_sort(sortConstraints.begin(), sortConstraints.end(), sortConstraintLt);
}

// Axioms come in descending order of their sorts' indices, so once the
// subject's sort lies below the next axiom's sort no later axiom can lower
// it. After every success the search starts again from the first axiom.
void
SortConstraintTable::constrainToSmallerSort(DagNode* subject, RewritingContext& context)
{
  int nrConstraints = sortConstraints.length();
  if (nrConstraints == 0)
    return;
  const ConnectedComponent* kind = subject->symbol()->rangeComponent();
  int current = subject->getSortIndex();
  for (int i = 0; i < nrConstraints;)
    {
      SortConstraint* sc = sortConstraints[i];
      const Sort* sort = sc->getSort();
      if (leq(current, sort))
        return;
      if (!leq(sort->getIndexInKind(), kind->getSort(current)))
        {
          ++i;
          continue;
        }
      context.clear(sc->getNrProtectedVariables());
      Subproblem* subproblem = nullptr;
      if (sc->getLhsAutomaton()->match(subject, context, subproblem, nullptr)
          && (subproblem == nullptr || subproblem->solve(true, context))
          && (!sc->hasCondition() || sc->checkCondition(subject, context, subproblem)))
        {
          delete subproblem;
          if (RewritingContext::traceNeeded)
            {
              context.traceBeforeMembership(subject, sc);
              if (context.traceAbort())
                {
                  context.setActiveLength(0);
                  return;
                }
            }
          context.incrementMembershipCount();
          context.setActiveLength(0);
          if (DagMemory::needToCollect())
            DagMemory::collectGarbage();
          current = sort->getIndexInKind();
          subject->setSortIndex(current);
          i = 0;
          continue;
        }
      delete subproblem;
      context.setActiveLength(0);
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
      ++i;
    }
}

bool
SortConstraintTable::sortConstraintLt(SortConstraint* a, SortConstraint* b)
{
  return b->getSort()->getIndexInKind() < a->getSort()->getIndexInKind();
}

void
SortConstraintTable::compileSortConstraints()
{
  for (SortConstraint* sc : sortConstraints)
    sc->compile(true);
}
