// The task of a branch strategy (not, test, try, or-else, ? :, !): it runs
// the initial strategy on the term the branch started from and, by the
// branch's actions, lets each result or the absence of any go on with the
// continuation the branch was reached with. Whatever it lets go on runs
// next to the task, in the task's own owner.
#ifndef QUIVE_STRATEGIES_BRANCH_TASK_HH
#define QUIVE_STRATEGIES_BRANCH_TASK_HH

#include "strategies/StrategicTask.hh"

class BranchStrategy;
class StrategicSearch;

class BranchTask : public StrategicTask
{
public:
  // Just before `sibling` in its task; the first process, with the stack
  // holding only the initial strategy, is linked after `predecessor`.
  BranchTask(StrategicSearch& search,
             StrategicExecution* sibling,
             StrategicProcess* predecessor,
             int startIndex,
             BranchStrategy* strategy,
             int pending);

  bool executionSucceeded(int dagIndex, StrategicProcess* reporter) override;
  bool executionsExhausted(StrategicProcess* last) override;

private:
  StrategicSearch& search;
  const int startIndex;
  BranchStrategy* const strategy;
  const int pending;
  bool succeeded;
};

#endif
