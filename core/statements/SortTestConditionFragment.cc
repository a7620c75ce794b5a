// The fragment t : S.
#include "core/statements/SortTestConditionFragment.hh"

#include "core/DagNode.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"

// Tests whether the reduced instance of a term has the given sort or a smaller one. The
// preparation steps fill builder and lhsIndex, from which solve gets the instance. Nothing is
// matched, so no variable is bound and no ConditionState is kept.
SortTestConditionFragment::SortTestConditionFragment(Term* lhs, Sort* sort)
  : lhs(lhs),
    sort(sort),
    lhsIndex(-1)
{
}

SortTestConditionFragment::~SortTestConditionFragment()
{
  lhs->deepSelfDestruct();
}

void
SortTestConditionFragment::check(VariableInfo& variableInfo, NatSet& boundVariables)
{
  bool changed;
  lhs = lhs->normalize(false, changed);
  lhs->indexVariables(variableInfo);
  variableInfo.addConditionVariables(lhs->occursBelow());
  // Every variable of the term must be bound beforehand, and boundVariables is left unchanged for
  // the next fragment.
  NatSet used(lhs->occursBelow());
  used.subtractAll(boundVariables);
  variableInfo.addUnboundVariables(used);
}

void
SortTestConditionFragment::preprocess()
{
  lhs->symbol()->fillInSortInfo(lhs);
}

void
SortTestConditionFragment::compileBuild(VariableInfo& variableInfo, TermBag& availableTerms)
{
  lhsIndex = lhs->compileRhs(builder, variableInfo, availableTerms, true);
  variableInfo.useIndex(lhsIndex);
  variableInfo.endOfFragment();
}

void
SortTestConditionFragment::compileMatch(VariableInfo& variableInfo, NatSet& /* boundUniquely */)
{
  builder.remapIndices(variableInfo);
  lhsIndex = variableInfo.remapIndex(lhsIndex);
}

bool
SortTestConditionFragment::solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& /* state */)
{
  // The test has one solution at most, so a request for another fails.
  if (!findFirst)
    return false;
  if (!builder.empty())
    builder.construct(solution);
  DagNode* instance = solution.value(lhsIndex);
  if (instance->isReduced() || solution.reduceAside(instance))
    return instance->leq(sort);
  // The sort is read from the subcontext's root, since reduction may replace the node that
  // instance points to. Counts and result must be taken before the subcontext is deleted.
  RewritingContext* subcontext = solution.makeSubcontext(instance, RewritingContext::CONDITION_CHECK);
  subcontext->reduce();
  solution.addCountsFrom(*subcontext);
  bool result = subcontext->root()->leq(sort);
  delete subcontext;
  return result;
}
