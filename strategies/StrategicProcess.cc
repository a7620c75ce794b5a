// The ring of processes and the report of a result.
#include "strategies/StrategicProcess.hh"

#include "strategies/StrategicTask.hh"

StrategicProcess::StrategicProcess(StrategicExecution* sibling, StrategicProcess* predecessor)
  : StrategicExecution(sibling)
{
  if (predecessor == nullptr)
    {
      nextProcess = this;
      prevProcess = this;
    }
  else
    {
      prevProcess = predecessor;
      nextProcess = predecessor->nextProcess;
      // The old successor is read from predecessor before predecessor's link is overwritten; with
      // a ring of one, both of predecessor's links end up at this process.
      nextProcess->prevProcess = this;
      predecessor->nextProcess = this;
    }
}

StrategicProcess::~StrategicProcess()
{
  prevProcess->nextProcess = nextProcess;
  nextProcess->prevProcess = prevProcess;
}

void
StrategicProcess::reportSuccess(int dagIndex)
{
  StrategicTask* task = getOwner();
  // Leaving first keeps hasChildren from counting this process, and keeps the deletion of the task
  // from deleting it.
  unlinkFromTask();
  if (task->executionSucceeded(dagIndex, this) && (task->hasChildren() || task->executionsExhausted(this)))
    return;
  task->leaveTask(this);
  delete task;
}
