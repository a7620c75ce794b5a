// Branch tasks: what follows a result of the initial strategy, or its
// having none.
#include "strategies/BranchTask.hh"

#include "strategies/BranchStrategy.hh"
#include "strategies/DecompositionProcess.hh"
#include "strategies/StrategicSearch.hh"

// Runs the initial strategy in a child process of its own and turns each outcome into new
// executions placed beside the task. Results arrive through executionSucceeded, which records that
// there was one; executionsExhausted falls back on the failure action only if none arrived.
BranchTask::BranchTask(StrategicSearch& search,
                       StrategicExecution* sibling,
                       StrategicProcess* predecessor,
                       int startIndex,
                       BranchStrategy* strategy,
                       int pending)
  : StrategicTask(sibling),
    search(search),
    startIndex(startIndex),
    strategy(strategy),
    pending(pending),
    succeeded(false)
{
  // Starting from the empty stack keeps the continuation out of the subsearch, so a result of the
  // initial strategy comes back to this task first.
  int initial = search.push(StrategyStackManager::EMPTY_STACK, strategy->getInitialStrategy());
  new DecompositionProcess(startIndex, initial, getChildrenEnd(), predecessor);
}

bool
BranchTask::executionSucceeded(int dagIndex, StrategicProcess* reporter)
{
  succeeded = true;
  switch (strategy->getSuccessAction())
    {
    case BranchStrategy::ACT_FAIL:
      return false;
    case BranchStrategy::ACT_IDLE:
      // The result itself is dropped: the starting term goes on.
      new DecompositionProcess(startIndex, pending, this, reporter);
      return false;
    case BranchStrategy::ACT_PASS:
      new DecompositionProcess(dagIndex, pending, this, reporter);
      return true;
    case BranchStrategy::ACT_CONTINUE:
      new DecompositionProcess(dagIndex, search.push(pending, strategy->getSuccessStrategy()), this, reporter);
      return true;
    case BranchStrategy::ACT_REPEAT:
      // The new task starts from the result with the same continuation. If the initial strategy
      // takes term 3 to 5 and fails on 5, the inner task's failure action acts on 5.
      new BranchTask(search, this, reporter, dagIndex, strategy, pending);
      return true;
    }
  return false;
}

bool
BranchTask::executionsExhausted(StrategicProcess* last)
{
  if (succeeded)
    return false;
  switch (strategy->getFailureAction())
    {
    case BranchStrategy::ACT_CONTINUE:
      new DecompositionProcess(startIndex, search.push(pending, strategy->getFailureStrategy()), this, last);
      break;
    case BranchStrategy::ACT_IDLE:
      new DecompositionProcess(startIndex, pending, this, last);
      break;
    default:
      break;
    }
  // False lets leaveTask delete this task; anything created above is a sibling in the owner and
  // lives on.
  return false;
}
