// What a command leaves behind for continue: the state it can go on from
// and one protection on the flat module that state belongs to, released
// when the object goes (unless a continuation has taken the module over).
//
// The interpreter holds at most one, and drops it before every command
// that computes on a module and whenever the current module changes. A
// command that stopped at its limit leaves a continuable one; a search that
// ran out of solutions leaves one that is not, so that its state graph
// stays there for the show path commands, and a strategic search that ran
// out does the same.
//
// resume is the continuation. It takes the state and the module over,
// leaving this object empty, and runs the command on exactly as the command
// itself runs: what it keeps at the end it keeps in a new object.
#ifndef QUIVE_INTERPRETER_SUSPENDED_COMMAND_HH
#define QUIVE_INTERPRETER_SUSPENDED_COMMAND_HH

#include <cstdint>

class ImportModule;
class Interpreter;
class RewriteSequenceSearch;
class UserLevelRewritingContext;

class SuspendedCommand
{
public:
  SuspendedCommand(const SuspendedCommand&) = delete;
  SuspendedCommand& operator=(const SuspendedCommand&) = delete;
  virtual ~SuspendedCommand();

  bool isContinuable() const { return continuable; }
  // Up to `limit` more results (NONE: no bound); `debug` arms the debugger
  // for the commands that have one.
  virtual void resume(std::int64_t limit, bool debug) = 0;

  // The state graph of a search, for the show path commands; null for
  // anything else.
  virtual const RewriteSequenceSearch* getStateGraph() const { return nullptr; }
  // The context of a rewrite or loop step, which a line of loop input goes
  // into; null for anything else.
  virtual UserLevelRewritingContext* getRewritingContext() const { return nullptr; }

  // The module and its protection become the caller's.
  ImportModule*
  takeModule()
  {
    ImportModule* m = module;
    module = nullptr;
    return m;
  }

protected:
  SuspendedCommand(Interpreter& interpreter, ImportModule* module, bool continuable)
    : owner(interpreter), module(module), continuable(continuable)
  {
  }

  // The interpreter that keeps it.
  Interpreter& owner;

private:
  ImportModule* module;
  const bool continuable;
};

#endif
