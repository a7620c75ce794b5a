// Decomposition: a state already run in the task is dropped, an empty
// continuation is a result, and otherwise the top strategy acts.
#include "strategies/DecompositionProcess.hh"

#include "strategies/StrategicSearch.hh"
#include "strategies/StrategicTask.hh"
#include "strategies/StrategyExpression.hh"

// Steps one term through its stack of strategies. Each run checks the state against those its task
// has seen, reports a result if the stack is empty, and otherwise pops a strategy whose decompose
// may push more, create other executions or both.
DecompositionProcess::DecompositionProcess(int dagIndex,
                                           int pending,
                                           StrategicExecution* sibling,
                                           StrategicProcess* predecessor)
  : StrategicProcess(sibling, predecessor),
    dagIndex(dagIndex),
    pending(pending)
{
}

DecompositionProcess::DecompositionProcess(DecompositionProcess* original)
  : StrategicProcess(original, original),
    dagIndex(original->dagIndex),
    pending(original->pending)
{
}

void
DecompositionProcess::pushStrategy(StrategicSearch& search, StrategyExpression* strategy)
{
  pending = search.push(pending, strategy);
}

bool
DecompositionProcess::run(StrategicSearch& search)
{
  // The whole continuation is part of the state: the same term with another stack still runs,
  // while an iteration that returns to the same pair stops here.
  if (getOwner()->alreadySeen(dagIndex, pending))
    {
      leaveTask(this);
      return false;
    }
  if (pending == StrategyStackManager::EMPTY_STACK)
    {
      reportSuccess(dagIndex);
      return false;
    }
  StrategyExpression* strategy = search.top(pending);
  // Popped before decompose, so that getPending and pushStrategy work on what follows the
  // strategy.
  pending = search.pop(pending);
  if (strategy->decompose(search, *this))
    return true;
  leaveTask(this);
  return false;
}
