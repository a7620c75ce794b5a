// Rewrite fragments solved by a strategic subsearch.
#include "strategies/RewriteTask.hh"

#include "core/statements/RewriteConditionFragment.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/subproblems/Subproblem.hh"
#include "strategies/DecompositionProcess.hh"
#include "strategies/MatchProcess.hh"
#include "strategies/StrategicSearch.hh"

// Solves one rewrite fragment by running its substrategy on the reduced left-hand instance, in a
// subsearch of its own. Each result is matched against the fragment's pattern, and a match starts
// a MatchProcess beside the task, which goes on with the condition. The bindings made before the
// fragment stay in rewriteContext as the starting point of every match.
RewriteTask::RewriteTask(StrategicSearch& search,
                         const PendingRewrite& rewrite,
                         Substitution& substitution,
                         int fragmentNr,
                         int strategyNr,
                         StrategicExecution* sibling,
                         StrategicProcess* predecessor)
  : StrategicTask(sibling),
    search(search),
    rewrite(rewrite.makeKept()),
    fragmentNr(fragmentNr),
    strategyNr(strategyNr),
    fragment(static_cast<RewriteConditionFragment*>(rewrite.rule->getCondition()[fragmentNr]))
{
  DagNode* start = fragment->makeLhsInstance(substitution);
  rewriteContext = rewrite.rewriteState->getContext()->makeSubcontext(start, RewritingContext::CONDITION_CHECK);
  rewriteContext->reduce();
  search.getContext()->addCountsFrom(*rewriteContext);
  rewriteContext->resetCounts();
  // Copied once the instance is reduced; executionSucceeded reads the earlier bindings from here.
  rewriteContext->copyFrom(substitution);
  int startIndex = search.insertCanonical(rewriteContext->root());
  // On the empty stack, a finished substrategy reports to this task; the rewrite's own
  // continuation stays in the pending rewrite.
  int stack = search.push(StrategyStackManager::EMPTY_STACK, rewrite.substrategies[strategyNr]);
  new DecompositionProcess(startIndex, stack, getChildrenEnd(), predecessor);
}

RewriteTask::~RewriteTask()
{
  // The subsearch's processes go first; they may share the rewrite state.
  deleteChildren();
  delete rewriteContext;
  rewrite.release();
}

bool
RewriteTask::executionSucceeded(int dagIndex, StrategicProcess* reporter)
{
  // Each result gets a fresh context, since the MatchProcess takes it over and several may be
  // alive at once.
  RewritingContext* matchContext = rewrite.rewriteState->getContext()->makeSubcontext(
    search.getCanonical(dagIndex), RewritingContext::CONDITION_CHECK);
  matchContext->copyFrom(*rewriteContext);
  Subproblem* subproblem = nullptr;
  // fragmentNr is passed unchanged because MatchProcess adds one itself, whereas strategyNr must
  // already name the next substrategy.
  if (fragment->matchRoot(*matchContext, subproblem))
    new MatchProcess(rewrite, matchContext, subproblem, fragmentNr, strategyNr + 1, this, reporter);
  else
    {
      // No MatchProcess took these over, so they are freed here; a subproblem that is still null
      // does no harm.
      delete subproblem;
      delete matchContext;
    }
  return true;
}

bool
RewriteTask::executionsExhausted(StrategicProcess* /* last */)
{
  // Nothing is left to try, so leaveTask may delete the task; its MatchProcesses are siblings and
  // keep running.
  return false;
}
