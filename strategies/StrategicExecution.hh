// A member of a strategic search's tree of tasks: a process or a task,
// owned by the task it runs in (null for the search itself).
//
// The children of a task form a ring through prevInTask and nextInTask,
// headed by the task's sentinel. An execution is made either in a ring of
// its own or just before a given sibling, in the sibling's task. Leaving
// the task takes it out of that ring; a task whose ring becomes empty is
// asked whether it stays, and otherwise leaves its own task in turn and is
// deleted.
#ifndef QUIVE_STRATEGIES_STRATEGIC_EXECUTION_HH
#define QUIVE_STRATEGIES_STRATEGIC_EXECUTION_HH

#include <cstddef>

#include "strategies/SmallObjectPool.hh"

class StrategicProcess;
class StrategicTask;

class StrategicExecution
{
public:
  // In a ring of its own, owned by `owner`.
  explicit StrategicExecution(StrategicTask* owner);
  // Owned by the task of `sibling`, just before it among the children.
  explicit StrategicExecution(StrategicExecution* sibling);
  StrategicExecution(const StrategicExecution&) = delete;
  StrategicExecution& operator=(const StrategicExecution&) = delete;
  virtual ~StrategicExecution();

  // Executions are made and deleted at every step of a search.
  static void* operator new(std::size_t size) { return SmallObjectPool::allocate(size); }
  static void operator delete(void* block, std::size_t size) { SmallObjectPool::release(block, size); }

  StrategicTask* getOwner() const { return owner; }
  // Leaves the owner's children; when they are all gone and the owner
  // does not stay, the owner leaves its own task and is deleted, and so on
  // upwards. `reporter` is the process whose step caused it.
  void leaveTask(StrategicProcess* reporter);

protected:
  // Takes the execution out of its owner's ring of children (once).
  void unlinkFromTask();

private:
  friend class StrategicTask;

  StrategicTask* const owner;
  StrategicExecution* prevInTask;
  StrategicExecution* nextInTask;
};

#endif
