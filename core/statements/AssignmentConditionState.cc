// The solutions of p := t.
#include "core/statements/AssignmentConditionState.hh"

#include "core/DagNode.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"

// Reduces the instance in a subcontext, matches the pattern against the result once, and then
// hands out the matches one per call of solve. The match made here already writes bindings into
// the original context, so they are saved first, and solve must be given that same context to go
// on from them.
AssignmentConditionState::AssignmentConditionState(RewritingContext& original,
                                                   LhsAutomaton* matcher,
                                                   DagNode* rhsInstance)
  : subproblem(nullptr)
{
  saved.copyFrom(original);
  subcontext = original.makeSubcontext(rhsInstance, RewritingContext::CONDITION_CHECK);
  subcontext->reduce();
  original.addCountsFrom(*subcontext);
  matched = matcher->match(subcontext->root(), original, subproblem, nullptr);
  if (!matched)
    {
      delete subproblem;
      subproblem = nullptr;
    }
}

AssignmentConditionState::~AssignmentConditionState()
{
  delete subproblem;
  delete subcontext;
}

// Running out of solutions restores the bindings as they were before the
// match.
bool
AssignmentConditionState::solve(bool findFirst, RewritingContext& solution)
{
  if (matched)
    {
      // Without a subproblem the match has a single solution: the first call returns true, the
      // next falls through to the restore.
      if (subproblem != nullptr)
        {
          if (subproblem->solve(findFirst, solution))
            return true;
        }
      else if (findFirst)
        return true;
    }
  solution.copyFrom(saved);
  return false;
}

void
AssignmentConditionState::markReachableNodes()
{
  saved.markBindings();
}
