// Branches: a branch task watches the initial strategy.
#include "strategies/BranchStrategy.hh"

#include "strategies/BranchTask.hh"
#include "strategies/DecompositionProcess.hh"

// Holds the initial strategy and the actions for its outcomes, and turns a branch reached during
// decomposition into a BranchTask. The integer actions are cast to Action unchecked, so callers
// must pass values of that enumeration.
BranchStrategy::BranchStrategy(StrategyExpression* initialStrategy,
                               int successAction,
                               StrategyExpression* successStrategy,
                               int failureAction,
                               StrategyExpression* failureStrategy)
  : initialStrategy(initialStrategy),
    successStrategy(successStrategy),
    failureStrategy(failureStrategy),
    successAction(static_cast<Action>(successAction)),
    failureAction(static_cast<Action>(failureAction))
{
}

BranchStrategy::~BranchStrategy()
{
  delete initialStrategy;
  // Null unless the action is ACT_CONTINUE; deleting null does nothing.
  delete successStrategy;
  delete failureStrategy;
}

bool
BranchStrategy::decompose(StrategicSearch& search, DecompositionProcess& process)
{
  // The branch was popped before this call, so getPending() is what follows it.
  new BranchTask(search, &process, &process, process.getDagIndex(), this, process.getPending());
  return false;
}
