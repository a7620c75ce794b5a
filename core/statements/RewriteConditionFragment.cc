// The fragment t => p.
#include "core/statements/RewriteConditionFragment.hh"

#include "core/DagNode.hh"
#include "core/LhsAutomaton.hh"
#include "core/statements/RewriteConditionState.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"

// Solves a condition fragment by building an instance of one term and searching for states that
// match the pattern of the other. The steps run in the order check, preprocess, compileBuild,
// compileMatch, solve: compileBuild fills builder and lhsIndex, compileMatch turns the pattern
// into matcher, and solve hands the instance and matcher to a RewriteConditionState.
RewriteConditionFragment::RewriteConditionFragment(Term* lhs, Term* rhs)
  : lhs(lhs),
    rhs(rhs),
    lhsIndex(-1),
    matcher(nullptr)
{
}

RewriteConditionFragment::~RewriteConditionFragment()
{
  delete matcher;
  lhs->deepSelfDestruct();
  rhs->deepSelfDestruct();
}

void
RewriteConditionFragment::check(VariableInfo& variableInfo, NatSet& boundVariables)
{
  bool changed;
  lhs = lhs->normalize(false, changed);
  lhs->indexVariables(variableInfo);
  variableInfo.addConditionVariables(lhs->occursBelow());
  rhs = rhs->normalize(true, changed);
  rhs->indexVariables(variableInfo);
  variableInfo.addConditionVariables(rhs->occursBelow());
  // Only lhs can use a variable too early, since matching binds those of rhs. With X bound, f(X,
  // Y) => g(Z) reports Y as unbound. The rhs variables join boundVariables last, or a variable
  // used on both sides would escape the report.
  NatSet used(lhs->occursBelow());
  used.subtractAll(boundVariables);
  variableInfo.addUnboundVariables(used);
  boundVariables.insertAll(rhs->occursBelow());
}

void
RewriteConditionFragment::preprocess()
{
  lhs->symbol()->fillInSortInfo(lhs);
  rhs->symbol()->fillInSortInfo(rhs);
  rhs->analyseCollapses();
}

void
RewriteConditionFragment::compileBuild(VariableInfo& variableInfo, TermBag& availableTerms)
{
  lhsIndex = lhs->compileRhs(builder, variableInfo, availableTerms, true);
  variableInfo.useIndex(lhsIndex);
  rhs->findAvailableTerms(availableTerms, true, false);
  rhs->computeContextVariables();
  rhs->computeGroundOutFlags(variableInfo);
  variableInfo.endOfFragment();
}

void
RewriteConditionFragment::compileMatch(VariableInfo& variableInfo, NatSet& boundUniquely)
{
  builder.remapIndices(variableInfo);
  // The builder and lhsIndex must be remapped together, or makeLhsInstance would read a slot that
  // the builder did not fill.
  lhsIndex = variableInfo.remapIndex(lhsIndex);
  bool subproblemLikely;
  matcher = rhs->compileLhsWithBinding(false, variableInfo, boundUniquely, subproblemLikely);
  boundUniquely.insertAll(rhs->occursBelow());
}

DagNode*
RewriteConditionFragment::makeLhsInstance(Substitution& solution)
{
  // With an empty builder there is nothing to construct, and the slot at lhsIndex is read as it
  // stands.
  if (!builder.empty())
    builder.construct(solution);
  return solution.value(lhsIndex);
}

bool
RewriteConditionFragment::matchRoot(RewritingContext& context, Subproblem*& subproblem)
{
  return matcher->match(context.root(), context, subproblem, nullptr);
}

bool
RewriteConditionFragment::solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& state)
{
  return solveWithState<RewriteConditionState>(findFirst, solution, state, [&] {
    return new RewriteConditionState(solution, makeLhsInstance(solution), matcher);
  });
}
