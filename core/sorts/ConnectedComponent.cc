// Building a kind from one of its sorts: numbering, subsort sets and the
// fast subsort bounds.
#include "core/sorts/ConnectedComponent.hh"

#include <ostream>

#include "core/Module.hh"
#include "foundation/Diagnostics.hh"

ConnectedComponent::ConnectedComponent(Sort* firstSort)
  : nrSorts(0),
    nrMaximalSorts(-1),
    errorFree(true)
{
  Module* module = firstSort->getModule();
  Sort* errorSort = new Sort(firstSort->id());
  module->insertSort(errorSort);
  registerSort(errorSort);
  registerSort(firstSort);
  if (nrSorts > MAX_NR_SORTS)
    {
      IssueWarning("the connected component in the sort graph that contains sort " << quoted(firstSort)
                   << " has " << nrSorts << " sorts, more than the " << MAX_NR_SORTS
                   << " that a kind can hold.");
      module->markAsBad();
      return;
    }
  nrMaximalSorts = sorts.length() - 1;
  if (nrMaximalSorts == 0)
    {
      IssueWarning("the connected component in the sort graph that contains sort " << quoted(firstSort)
                   << " has no maximal sorts due to a cycle.");
      module->markAsBad();
      return;
    }
  for (int i = 1; i <= nrMaximalSorts; ++i)
    errorSort->insertSubsort(sorts[i]);
  placeSorts();
  if (sorts.length() != nrSorts)
    {
      IssueWarning("the connected component in the sort graph that contains sort " << quoted(firstSort)
                   << " could not be linearly ordered due to a cycle.");
      module->markAsBad();
      return;
    }
  computeLeqSorts();
}

// Depth first over the subsort graph. A sort with supersorts waits, with its
// number of unplaced supersorts in indexInKind, until placeSorts reaches it;
// a sort without supersorts is maximal and is placed at once.
void
ConnectedComponent::registerSort(Sort* sort)
{
  sort->kind = this;
  ++nrSorts;
  for (Sort* subsort : sort->subsorts)
    {
      if (subsort->kind == nullptr)
        registerSort(subsort);
    }
  int nrSupersorts = sort->supersorts.length();
  if (nrSupersorts > 0)
    {
      sort->indexInKind = nrSupersorts;
      for (Sort* supersort : sort->supersorts)
        {
          if (supersort->kind == nullptr)
            registerSort(supersort);
        }
    }
  else
    {
      sort->indexInKind = sorts.length();
      sorts.append(sort);
    }
}

// A sort is placed once all of its supersorts are placed. The error sort is
// skipped: it is not counted among the maximal sorts' supersorts.
void
ConnectedComponent::placeSorts()
{
  for (int i = 1; i < sorts.length(); ++i)
    {
      for (Sort* subsort : sorts[i]->subsorts)
        {
          if (--subsort->indexInKind == 0)
            {
              subsort->indexInKind = sorts.length();
              sorts.append(subsort);
            }
        }
    }
}

void
ConnectedComponent::computeLeqSorts()
{
  for (int i = nrSorts - 1; i >= 0; --i)
    {
      Sort* sort = sorts[i];
      sort->leqSorts.insert(i);
      for (Sort* subsort : sort->subsorts)
        sort->leqSorts.insertAll(subsort->leqSorts);
      int f = nrSorts;
      while (f - 1 > i && sort->leqSorts.contains(f - 1))
        --f;
      sort->fastLeqBound = (f == i + 1) ? i : f;
    }
}

void
ConnectedComponent::findMaximalSorts(const NatSet& sortIndices, Vector<Sort*>& maximalSorts) const
{
  NatSet covered;
  for (int i = 0; i < nrSorts && !covered.containsAll(sortIndices); ++i)
    {
      if (sortIndices.contains(i) && !covered.contains(i))
        {
          maximalSorts.append(sorts[i]);
          covered.insertAll(sorts[i]->leqSorts);
        }
    }
}

int
ConnectedComponent::findLeastCommonSupersort(const NatSet& sortIndices) const
{
  for (int i = sortIndices.max(); i >= 1; --i)
    {
      if (sorts[i]->leqSorts.containsAll(sortIndices))
        return i;
    }
  return Sort::ERROR_SORT;
}

std::ostream&
operator<<(std::ostream& s, const ConnectedComponent* kind)
{
  return s << kind->getSort(Sort::KIND);
}
