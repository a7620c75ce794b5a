// The switch by which the interpreter asks long built-in work (stepping a
// random sequence far ahead, enumerating the solutions of a large linear
// system) to let it in: raised by its interrupt handler, looked at every
// few thousand steps. Nothing is installed by default, and then it is
// never raised.
#ifndef QUIVE_BUILTINS_STOP_SWITCH_HH
#define QUIVE_BUILTINS_STOP_SWITCH_HH

#include <csignal>

#include "core/RewritingContext.hh"

class StopSwitch
{
public:
  // Null uninstalls.
  static void install(const volatile std::sig_atomic_t* flag) { stop = flag != nullptr ? flag : &never; }
  static bool raised() { return *stop != 0; }
  static const volatile std::sig_atomic_t* get() { return stop; }

private:
  static inline const volatile std::sig_atomic_t never = 0;
  static inline const volatile std::sig_atomic_t* stop = &never;
};

// Called by long built-in work on `subject` when the switch is raised:
// the interpreter takes the interrupt at the trace hook of a built-in
// step, where its debugger may stop. True when the user aborted, and the
// work must end without a result; otherwise it goes on.
inline bool
stopRequested(DagNode* subject, RewritingContext& context)
{
  if (!StopSwitch::raised() || !RewritingContext::traceNeeded)
    return false;
  context.traceBeforeEquation(subject, nullptr, RewritingContext::BUILTIN);
  return context.traceAbort();
}

#endif
