// The fragment p := t.
#include "core/statements/AssignmentConditionFragment.hh"

#include "core/statements/AssignmentConditionState.hh"
#include "core/DagNode.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"

// Solves p := t by building the instance of t, handing it to a state object that reduces it, and
// matching p against the result. The passes must run in the order check, preprocess, compileBuild,
// compileMatch, since solve needs the matcher and the final slot in rhsIndex that the last one
// sets. The fragment owns both terms and the matcher.
AssignmentConditionFragment::AssignmentConditionFragment(Term* lhs, Term* rhs)
  : lhs(lhs),
    rhs(rhs),
    matcher(nullptr),
    rhsIndex(-1)
{
}

AssignmentConditionFragment::~AssignmentConditionFragment()
{
  delete matcher;
  lhs->deepSelfDestruct();
  rhs->deepSelfDestruct();
}

void
AssignmentConditionFragment::check(VariableInfo& variableInfo, NatSet& boundVariables)
{
  bool changed;
  lhs = lhs->normalize(true, changed);
  lhs->indexVariables(variableInfo);
  variableInfo.addConditionVariables(lhs->occursBelow());
  rhs = rhs->normalize(false, changed);
  rhs->indexVariables(variableInfo);
  variableInfo.addConditionVariables(rhs->occursBelow());
  NatSet used(rhs->occursBelow());
  // The variables of t are tested before those of p are added to boundVariables. With X bound, Y
  // := f(X) passes and binds Y, while Y := f(Y) reports Y as unbound.
  used.subtractAll(boundVariables);
  variableInfo.addUnboundVariables(used);
  boundVariables.insertAll(lhs->occursBelow());
}

void
AssignmentConditionFragment::preprocess()
{
  lhs->symbol()->fillInSortInfo(lhs);
  lhs->analyseCollapses();
  rhs->symbol()->fillInSortInfo(rhs);
}

void
AssignmentConditionFragment::compileBuild(VariableInfo& variableInfo, TermBag& availableTerms)
{
  rhsIndex = rhs->compileRhs(builder, variableInfo, availableTerms, true);
  variableInfo.useIndex(rhsIndex);
  // The subterms of p are offered only after t is compiled, because they exist once p has matched,
  // which is later than the building of t.
  lhs->findAvailableTerms(availableTerms, true, false);
  lhs->computeContextVariables();
  lhs->computeGroundOutFlags(variableInfo);
  variableInfo.endOfFragment();
}

void
AssignmentConditionFragment::compileMatch(VariableInfo& variableInfo, NatSet& boundUniquely)
{
  // The slot remapping must be computed by now; the statement's compileMatch does so before it
  // calls its fragments.
  builder.remapIndices(variableInfo);
  rhsIndex = variableInfo.remapIndex(rhsIndex);
  bool subproblemLikely;
  matcher = lhs->compileLhsWithBinding(false, variableInfo, boundUniquely, subproblemLikely);
  boundUniquely.insertAll(lhs->occursBelow());
}

DagNode*
AssignmentConditionFragment::makeRhsInstance(Substitution& solution)
{
  if (!builder.empty())
    builder.construct(solution);
  return solution.value(rhsIndex);
}

bool
AssignmentConditionFragment::matchRoot(RewritingContext& context, Subproblem*& subproblem)
{
  return matcher->match(context.root(), context, subproblem, nullptr);
}

bool
AssignmentConditionFragment::solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& state)
{
  // The lambda runs only when findFirst is set, so t is built and reduced once for a whole series
  // of solutions.
  return solveWithState<AssignmentConditionState>(findFirst, solution, state, [&] {
    return new AssignmentConditionState(solution, matcher, makeRhsInstance(solution));
  });
}
