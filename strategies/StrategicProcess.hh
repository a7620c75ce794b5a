// A unit of work of a strategic search that runs one step at a time.
//
// Every process of a search is in one ring, through nextProcess and
// prevProcess, which the scheduler walks backwards; a new process is linked
// just after a given one (so it runs after every older process has had its
// next turn), or forms a ring of one. The destructor takes it out of the
// ring.
#ifndef QUIVE_STRATEGIES_STRATEGIC_PROCESS_HH
#define QUIVE_STRATEGIES_STRATEGIC_PROCESS_HH

#include "strategies/StrategicExecution.hh"

class StrategicSearch;

class StrategicProcess : public StrategicExecution
{
public:
  // In the task of `sibling`, just before it; in the ring of processes just
  // after `predecessor`, or in a ring of its own when that is null.
  StrategicProcess(StrategicExecution* sibling, StrategicProcess* predecessor);
  ~StrategicProcess() override;

  // One step; false when the process has died (it has then left its task,
  // and the scheduler deletes it).
  virtual bool run(StrategicSearch& search) = 0;

  StrategicProcess* getPrevProcess() const { return prevProcess; }
  // The process has produced a result: it leaves its task, which is told;
  // a task that does not go on, or that has nothing left and does not
  // stay, leaves its own task and is deleted with whatever still runs in
  // it.
  void reportSuccess(int dagIndex);

private:
  StrategicProcess* nextProcess;
  StrategicProcess* prevProcess;
};

#endif
