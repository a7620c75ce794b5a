// What a running command holds that an exception (memory exhaustion) may
// leave to nobody: the state it computes in (a context, a search, a
// unification problem, which owns its context) and the protection it took
// on its module. Given up on the way out unless the command kept or deleted
// them itself, so that the dags of the abandoned computation become garbage
// (a state left behind would keep them alive as a root of the collector)
// and the module can go when it is replaced. A command whose state a
// unique_ptr owns needs only the protection given up.
#ifndef QUIVE_INTERPRETER_ABANDONED_COMMAND_HH
#define QUIVE_INTERPRETER_ABANDONED_COMMAND_HH

#include "modules/ImportModule.hh"

class AbandonedProtection
{
public:
  explicit AbandonedProtection(ImportModule* module) : module(module) {}
  AbandonedProtection(const AbandonedProtection&) = delete;
  AbandonedProtection& operator=(const AbandonedProtection&) = delete;
  ~AbandonedProtection()
  {
    if (module != nullptr)
      module->releaseProtection();
  }
  // The command has kept or released the protection.
  void finished() { module = nullptr; }

private:
  ImportModule* module;
};

template<class State>
class AbandonedCommand
{
public:
  AbandonedCommand(State* state, ImportModule* module) : state(state), protection(module) {}
  AbandonedCommand(const AbandonedCommand&) = delete;
  AbandonedCommand& operator=(const AbandonedCommand&) = delete;
  // The state goes first, then the protection of its module.
  ~AbandonedCommand() { delete state; }
  // The command has kept or deleted both.
  void
  finished()
  {
    state = nullptr;
    protection.finished();
  }

private:
  State* state;
  AbandonedProtection protection;
};

#endif
