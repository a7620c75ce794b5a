// The solution under construction of a unification problem.
#include "core/unification/UnificationContext.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/unification/FreshVariableGenerator.hh"
#include "core/variable/VariableDagNode.hh"

// Creates fresh variables in the slots after the problem's own, marks the dags that the solution
// refers to, and cuts the context back on backtracking. The active length ties these together: a
// new variable takes the slot at that length, and restoring a saved substitution resets it and
// trims both side vectors to match.
UnificationContext::UnificationContext(FreshVariableGenerator* freshVariableGenerator,
                                       int nrOriginalVariables,
                                       int variableFamily)
  : Substitution(nrOriginalVariables),
    freshVariableGenerator(freshVariableGenerator),
    nrProblemVariables(nrOriginalVariables),
    variableFamily(variableFamily)
{
}

void
UnificationContext::markReachableNodes()
{
  markBindings();
  for (VariableDagNode* v : variableDagNodes)
    {
      if (v != nullptr)
        v->mark();
    }
}

VariableDagNode*
UnificationContext::makeFreshVariable(const ConnectedComponent* kind)
{
  Sort* sort = kind->getSort(Sort::ERROR_SORT);
  Symbol* symbol = freshVariableGenerator->getVariableSymbol(sort);
  int index = getActiveLength();
  ensureSize(index + 1);
  setActiveLength(index + 1);
  bind(index, nullptr);
  // With 3 problem variables and an active length of 5, index is 5 and the fresh number 2.
  int freshNumber = index - nrProblemVariables;
  freshVariableSorts.resize(freshNumber + 1);
  freshVariableSorts[freshNumber] = sort;
  int name = freshVariableGenerator->makeFreshVariableName(freshNumber, variableFamily);
  return new VariableDagNode(symbol, name, index);
}

void
UnificationContext::restoreFrom(const Substitution& substitution)
{
  copyFrom(substitution);
  int length = getActiveLength();
  // The saved copy must cover the problem's own variables, or this length would be negative.
  freshVariableSorts.resize(length - nrProblemVariables);
  variableDagNodes.resize(length);
}
