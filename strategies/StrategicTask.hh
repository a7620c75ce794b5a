// A construct of a strategic search that watches the outcome of what runs
// inside it: the search itself, a conditional branch, a rewrite inside a
// rule condition.
//
// Invariant: `children` is the sentinel of the ring of processes and
// subtasks that run in the task; a task that is not the search has at
// least one child, or is being removed. `seenStates` holds every state
// (dag index, stack id) that a decomposition process of this task has run;
// a process reaching one of them again is dropped. Deleting a task deletes
// every child still in it.
#ifndef QUIVE_STRATEGIES_STRATEGIC_TASK_HH
#define QUIVE_STRATEGIES_STRATEGIC_TASK_HH

#include "strategies/SeenStateSet.hh"
#include "strategies/StrategicExecution.hh"

class StrategicTask : public StrategicExecution
{
public:
  // The search's own task, with no owner.
  StrategicTask();
  // A subtask just before `sibling`, in the sibling's task.
  explicit StrategicTask(StrategicExecution* sibling);
  ~StrategicTask() override;

  // A process of the task produced a result; answers whether the task
  // goes on.
  virtual bool executionSucceeded(int dagIndex, StrategicProcess* reporter) = 0;
  // The task has no children left (`last` made the last one go); answers
  // whether it stays.
  virtual bool executionsExhausted(StrategicProcess* last) = 0;

  // Enters a state; true when it was there already.
  bool alreadySeen(int dagIndex, int stackId) { return seenStates.insert(dagIndex, stackId); }
  bool hasChildren() const { return children.nextInTask != &children; }
  // The place of a new last child (new executions go just before it).
  StrategicExecution* getChildrenEnd() { return &children; }

protected:
  // Deletes every child still in the task.
  void deleteChildren();

private:
  StrategicExecution children;
  SeenStateSet seenStates;
};

#endif
