// Executions, their rings of siblings, and tasks.
#include "strategies/StrategicExecution.hh"

#include "strategies/StrategicTask.hh"

// Keeps the executions of a task in a circular doubly linked list and ends tasks that run out of
// them. New executions are linked just before a given sibling. When the last one leaves, the task
// may add work or be deleted, which can carry on up through its owners.
StrategicExecution::StrategicExecution(StrategicTask* owner)
  : owner(owner),
    prevInTask(this),
    nextInTask(this)
{
}

StrategicExecution::StrategicExecution(StrategicExecution* sibling)
  : owner(sibling->owner),
    prevInTask(sibling->prevInTask),
    nextInTask(sibling)
{
  // Between P and S, the initialisers have set this object's links; these two lines redirect P and
  // S.
  prevInTask->nextInTask = this;
  sibling->prevInTask = this;
}

StrategicExecution::~StrategicExecution()
{
  unlinkFromTask();
}

void
StrategicExecution::unlinkFromTask()
{
  prevInTask->nextInTask = nextInTask;
  nextInTask->prevInTask = prevInTask;
  // Linking to itself makes a second unlink harmless, as when the destructor runs after leaveTask.
  prevInTask = this;
  nextInTask = this;
}

void
StrategicExecution::leaveTask(StrategicProcess* reporter)
{
  StrategicTask* task = owner;
  unlinkFromTask();
  // A root task has a null owner, so its executionsExhausted must return true to stop the climb.
  if (!task->hasChildren() && !task->executionsExhausted(reporter))
    {
      task->leaveTask(reporter);
      delete task;
    }
}

// The cast selects the owner constructor, as a bare nullptr would fit both.
StrategicTask::StrategicTask()
  : StrategicExecution(static_cast<StrategicTask*>(nullptr)),
    children(this)
{
}

StrategicTask::StrategicTask(StrategicExecution* sibling)
  : StrategicExecution(sibling),
    children(this)
{
}

StrategicTask::~StrategicTask()
{
  deleteChildren();
}

void
StrategicTask::deleteChildren()
{
  // Each deletion unlinks the child, so the loop advances; a repeated call finds nothing.
  while (hasChildren())
    delete children.nextInTask;
}
