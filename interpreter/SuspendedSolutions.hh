// What a command that lists its solutions one by one (search, match and
// xmatch, unify, srewrite) keeps: its state and the number of solutions
// printed so far. resume hands both, with the module, to the command's
// printing, which prints the next ones and keeps what is left anew.
#ifndef QUIVE_INTERPRETER_SUSPENDED_SOLUTIONS_HH
#define QUIVE_INTERPRETER_SUSPENDED_SOLUTIONS_HH

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/IntervalTimer.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SuspendedCommand.hh"
#include "interpreter/XmlCommandLog.hh"

template<class State>
class Interpreter::SuspendedSolutions final : public SuspendedCommand
{
public:
  // The printing of up to `limit` further solutions, shared by the
  // command's first run and its continuation.
  using Printer = void (Interpreter::*)(IntervalTimer& timer,
                                        ImportModule* module,
                                        std::unique_ptr<State> state,
                                        int solutionCount,
                                        std::int64_t limit);

  // `continueElement` names the command in the XML log's continue
  // element; null writes none.
  SuspendedSolutions(Interpreter& interpreter,
                     ImportModule* module,
                     std::unique_ptr<State> state,
                     int solutionCount,
                     bool continuable,
                     Printer print,
                     const char* continueElement)
    : SuspendedCommand(interpreter, module, continuable),
      state(std::move(state)),
      solutionCount(solutionCount),
      print(print),
      continueElement(continueElement)
  {
  }

  // The debugger has nothing to do with these commands.
  void
  resume(std::int64_t limit, bool) override
  {
    ImportModule* module = takeModule();
    if (continueElement != nullptr)
      {
        if (XmlCommandLog* log = owner.commandLog())
          log->logContinue(continueElement, module, limit);
      }
    IntervalTimer timer((owner.flags & SHOW_TIMING) != 0);
    std::invoke(print, owner, timer, module, std::move(state), solutionCount, limit);
  }

  // Only a search has a state graph.
  const RewriteSequenceSearch*
  getStateGraph() const override
  {
    if constexpr (std::is_same_v<State, RewriteSequenceSearch>)
      return state.get();
    else
      return nullptr;
  }

private:
  std::unique_ptr<State> state;
  const int solutionCount;
  const Printer print;
  const char* const continueElement;
};

#endif
