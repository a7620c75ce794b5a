// Enumerating the lower parts of a tower that a variable can take.
#include "theories/s/S_Subproblem.hh"

#include "core/RewritingContext.hh"
#include "theories/s/S_DagNode.hh"
#include "theories/s/S_ExtensionInfo.hh"
#include "theories/s/S_Symbol.hh"

// Whether sorts are predictable is settled once, here. The sort of u must be known, because it is
// the index of the sort path.
S_Subproblem::S_Subproblem(S_DagNode* subject,
                           const mpz_class& available,
                           int variableIndex,
                           const Sort* variableSort,
                           S_ExtensionInfo* extensionInfo,
                           int minimum)
  : subject(subject),
    available(available),
    variableIndex(variableIndex),
    variableSort(variableSort),
    extensionInfo(extensionInfo),
    minimum(minimum),
    sortsPredictable(subject->symbol()->sortConstraintFree() &&
                     subject->getArgument()->getSortIndex() != Sort::SORT_UNKNOWN)
{
}

bool
S_Subproblem::solve(bool findFirst, RewritingContext& solution)
{
  mpz_class& unmatched = extensionInfo->unmatched();
  mpz_class k;
  // A later call resumes from the record: with 5 available and 2 left unmatched last time, the
  // last k was 3 and the next is 5 - 2 - 1 = 2. The unmatched count must therefore not be changed
  // between calls.
  if (findFirst)
    {
      unmatched = 0;
      k = available;
    }
  else
    k = available - unmatched - 1;
  for (; k >= minimum; --k)
    {
      // This lowers k in place to the next candidate whose sort passes.
      if (sortsPredictable && !nextPassingCandidate(k))
        break;
      unmatched = available - k;
      if (tryCandidate(k, solution))
        {
          extensionInfo->setWholeMatched(unmatched == 0);
          return true;
        }
    }
  // On exhaustion the variable is unbound, so no failed candidate stays behind in the solution.
  solution.bind(variableIndex, nullptr);
  return false;
}

bool
S_Subproblem::tryCandidate(const mpz_class& k, RewritingContext& solution)
{
  DagNode* u = subject->getArgument();
  // For k = 0 the variable takes u itself, as no tower of zero applications is built.
  DagNode* d = (k == 0) ? u : new S_DagNode(subject->symbol(), k, u);
  solution.bind(variableIndex, d);
  return d->checkSortApplyingMemberships(variableSort, solution);
}

bool
S_Subproblem::candidatePasses(const mpz_class& k) const
{
  int argumentSort = subject->getArgument()->getSortIndex();
  int sort = (k == 0) ? argumentSort : subject->symbol()->iteratedSortIndex(argumentSort, k);
  return leq(sort, variableSort);
}

// Beyond the prefix of the sort path the sorts repeat with the period of
// its cycle, so one period of failures rules out every larger candidate.
bool
S_Subproblem::nextPassingCandidate(mpz_class& from) const
{
  const S_Symbol::SortPath& path = subject->symbol()->getSortPath(subject->getArgument()->getSortIndex());
  int cycleStart = path.cycleStart;
  int period = path.sorts.length() - cycleStart;
  // Entry j of the path is the sort of s^(j+1)(u), so counts above cycleStart lie in the cycle.
  // With cycleStart 1, period 2 and `from` 1000, only 1000 and 999 are tested; if both fail, the
  // search goes on at 1.
  if (from > cycleStart)
    {
      mpz_class k = from;
      int i = 0;
      for (; i < period && k > cycleStart; ++i, --k)
        {
          if (k < minimum)
            return false;
          if (candidatePasses(k))
            {
              from = k;
              return true;
            }
        }
      // If the loop stopped before a full period, k has already come down to cycleStart, so the
      // search below starts there either way.
      from = (i == period) ? mpz_class(cycleStart) : k;
    }
  for (; from >= minimum; --from)
    {
      if (candidatePasses(from))
        return true;
    }
  return false;
}
