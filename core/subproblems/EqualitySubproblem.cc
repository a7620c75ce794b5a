// Deferred equality and disequality checks.
#include "core/subproblems/EqualitySubproblem.hh"

#include "core/DagNode.hh"
#include "core/ExtensionInfo.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"

// Answers one yes or no question on the first request and refuses later ones, binding nothing
// itself.
bool
EqualitySubproblem::solve(bool findFirst, RewritingContext& solution)
{
  if (!findFirst)
    return false;
  DagNode* d = extensionInfo != nullptr ? extensionInfo->buildMatchedPortion() : solution.value(variable);
  bool equal;
  // Top symbols are compared first, so arguments are compared only under the same symbol.
  if (term != nullptr)
    equal = term->symbol() == d->symbol() && term->compareArgumentsToDag(d) == 0;
  else
    equal = d->equal(solution.value(otherVariable));
  return equal == expected;
}
