// The fragment t = t'.
#include "core/statements/EqualityConditionFragment.hh"

#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "core/TermBag.hh"
#include "core/VariableInfo.hh"

EqualityConditionFragment::EqualityConditionFragment(Term* lhs, Term* rhs)
  : lhs(lhs),
    rhs(rhs),
    lhsIndex(-1),
    rhsIndex(-1)
{
  equality = true;
}

EqualityConditionFragment::~EqualityConditionFragment()
{
  lhs->deepSelfDestruct();
  rhs->deepSelfDestruct();
}

void
EqualityConditionFragment::check(VariableInfo& variableInfo, NatSet& boundVariables)
{
  bool changed;
  lhs = lhs->normalize(false, changed);
  lhs->indexVariables(variableInfo);
  variableInfo.addConditionVariables(lhs->occursBelow());
  rhs = rhs->normalize(false, changed);
  rhs->indexVariables(variableInfo);
  variableInfo.addConditionVariables(rhs->occursBelow());
  NatSet used(lhs->occursBelow());
  used.insertAll(rhs->occursBelow());
  used.subtractAll(boundVariables);
  variableInfo.addUnboundVariables(used);
}

void
EqualityConditionFragment::preprocess()
{
  lhs->symbol()->fillInSortInfo(lhs);
  rhs->symbol()->fillInSortInfo(rhs);
}

void
EqualityConditionFragment::compileBuild(VariableInfo& variableInfo, TermBag& availableTerms)
{
  lhsIndex = lhs->compileRhs(builder, variableInfo, availableTerms, true);
  if (rhs->ground())
    {
      // Nothing built here is offered to later fragments: it may not be
      // built at all.
      TermBag ownTerms;
      rhsIndex = rhs->compileRhs(groundRhsBuilder, variableInfo, ownTerms, true);
    }
  else
    rhsIndex = rhs->compileRhs(builder, variableInfo, availableTerms, true);
  variableInfo.useIndex(lhsIndex);
  variableInfo.useIndex(rhsIndex);
  variableInfo.endOfFragment();
}

void
EqualityConditionFragment::compileMatch(VariableInfo& variableInfo, NatSet& /* boundUniquely */)
{
  builder.remapIndices(variableInfo);
  groundRhsBuilder.remapIndices(variableInfo);
  lhsIndex = variableInfo.remapIndex(lhsIndex);
  rhsIndex = variableInfo.remapIndex(rhsIndex);
}

[[gnu::always_inline]] inline void
EqualityConditionFragment::buildSides(Substitution& solution, bool keepGroundRhs)
{
  if (!builder.empty())
    builder.construct(solution);
  if (groundRhsBuilder.empty())
    return;
  if (keepGroundRhs)
    {
      if (DagNode* r = groundRhs.getNode())
        {
          // The slot is filled as a build would have, so that it never
          // holds a stale dag.
          solution.bind(rhsIndex, r);
          return;
        }
    }
  groundRhsBuilder.construct(solution);
  if (keepGroundRhs)
    {
      DagNode* d = solution.value(rhsIndex);
      if (d->isReduced())
        groundRhs.setNode(d);
    }
}

void
EqualityConditionFragment::buildInstances(Substitution& solution, DagNode*& lhsInstance, DagNode*& rhsInstance)
{
  buildSides(solution, false);
  lhsInstance = solution.value(lhsIndex);
  rhsInstance = solution.value(rhsIndex);
}

bool
EqualityConditionFragment::recordBuildInfo(StackMachineRhsCompiler& compiler)
{
  return builder.recordInfo(compiler) && groundRhsBuilder.recordInfo(compiler);
}

// A side that is reduced already (a bound variable, most often) needs no
// reduction: two such sides are just compared. The others are reduced
// aside in the context itself when it allows (see reduceAside), else in
// subcontexts, both of which exist before either is reduced so that each
// instance is protected while the other one's reduction collects garbage.
bool
EqualityConditionFragment::solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& /* state */)
{
  return findFirst && solveFirst(solution);
}

bool
EqualityConditionFragment::solveFirst(RewritingContext& solution)
{
  buildSides(solution, true);
  DagNode* lhsInstance = solution.value(lhsIndex);
  DagNode* rhsInstance = solution.value(rhsIndex);
  bool lhsReduced = lhsInstance->isReduced();
  bool rhsReduced = rhsInstance->isReduced();
  if (lhsReduced && rhsReduced)
    return lhsInstance->equal(rhsInstance);
  if ((lhsReduced || solution.reduceAside(lhsInstance, rhsInstance)) &&
      (rhsReduced || solution.reduceAside(rhsInstance, lhsInstance)))
    return lhsInstance->equal(rhsInstance);
  // A side already reduced aside is taken as it is below: reducing a
  // reduced node changes nothing.
  if (lhsReduced || rhsReduced)
    {
      DagRoot kept(lhsReduced ? lhsInstance : rhsInstance);
      RewritingContext* context =
        solution.makeSubcontext(lhsReduced ? rhsInstance : lhsInstance, RewritingContext::CONDITION_CHECK);
      context->reduce();
      solution.addCountsFrom(*context);
      bool equal = lhsReduced ? lhsInstance->equal(context->root()) : context->root()->equal(rhsInstance);
      delete context;
      return equal;
    }
  RewritingContext* lhsContext = solution.makeSubcontext(lhsInstance, RewritingContext::CONDITION_CHECK);
  RewritingContext* rhsContext = solution.makeSubcontext(rhsInstance, RewritingContext::CONDITION_CHECK);
  lhsContext->reduce();
  solution.addCountsFrom(*lhsContext);
  rhsContext->reduce();
  solution.addCountsFrom(*rhsContext);
  bool equal = lhsContext->root()->equal(rhsContext->root());
  delete lhsContext;
  delete rhsContext;
  return equal;
}
