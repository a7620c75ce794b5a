// The signal handlers. Their texts go out through write(2) and the process
// ends through _exit(2), since they run when nothing about the state of the
// process can be trusted; the one thing tried first is flushing standard
// output, so that the results of the commands before the fault are not
// lost with the process.
#include "interpreter/SignalHandlers.hh"

#include <cstring>
#include <iostream>

#include <sigsegv.h>
#include <unistd.h>

#include "foundation/Diagnostics.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/EngineSwitches.hh"
#include "interpreter/ProductInfo.hh"
#include "interpreter/TerminalIo.hh"

const char stackOverflowText[] =
  "\nFatal error: stack overflow.\n"
  "This can happen because you have an infinite computation, say a runaway\n"
  "recursion, or model checking an infinite model. It can also happen because\n"
  "the stacksize limit in your environment is set too low for the computation\n"
  "you are trying to do. You can find the value of your stacksize with the\n"
  "tcsh command 'limit stacksize' or the bash command 'ulimit -s'.\n"
  "\n"
  "Depending on your operating system configuration you may be able to\n"
  "increase your stacksize with the tcsh command 'unlimit stacksize'\n"
  "or the bash command 'ulimit -s unlimited'.\n"
  "\n";

const char internalErrorText[] =
  "\nQuive internal error.\nPlease submit a bug report to: ";

namespace
{
const char internalErrorTail[] =
  "\nPlease include the platform details, Quive version, and a file\n"
  "`crash.quive' that can be loaded to reproduce the crash (it may load\n"
  "other files). Do not bother trying to simplify your example unless the\n"
  "runtime to the bug being visible is greater than 10 seconds.\n\n";

// The handlers' own stack, used when the main stack has overflowed.
alignas(16) char alternateStack[0x20000];

void
writeText(const char* text, size_t length)
{
  while (length > 0)
    {
      ssize_t n = write(STDERR_FILENO, text, length);
      if (n <= 0)
        return;
      text += n;
      length -= static_cast<size_t>(n);
    }
}

void
overflowHandler(int emergency, stackoverflow_context_t context)
{
  stackOverflowHandler(emergency, context);
}

enum FatalText
{
  INTERNAL_ERROR,
  STACK_OVERFLOW
};

// Ends the process with status 1 after a fault, standard output flushed
// first. The flush runs the output code, which the fault may have stopped
// half way through: a fault inside the flush comes back here (the fault
// signals are let through again for it), skips the flush and writes the
// text of the first fault.
[[noreturn]] void
endAfterFault(FatalText text)
{
  static volatile std::sig_atomic_t flushing = 0;
  static volatile std::sig_atomic_t firstText = INTERNAL_ERROR;
  if (!flushing)
    {
      flushing = 1;
      firstText = text;
      sigset_t faults;
      sigemptyset(&faults);
      sigaddset(&faults, SIGSEGV);
      sigaddset(&faults, SIGBUS);
      sigaddset(&faults, SIGILL);
      sigprocmask(SIG_UNBLOCK, &faults, nullptr);
      std::cout.flush();
    }
  if (firstText == STACK_OVERFLOW)
    writeText(stackOverflowText, sizeof(stackOverflowText) - 1);
  else
    {
      writeText(internalErrorText, sizeof(internalErrorText) - 1);
      writeText(bugReportAddress, sizeof(bugReportAddress) - 1);
      writeText(internalErrorTail, sizeof(internalErrorTail) - 1);
    }
  _exit(1);
}
}

void
noteInterrupt()
{
  interrupted = 1;
  setTraceNeeded(true);
}

void
interruptHandler(int)
{
  noteInterrupt();
}

void
internalErrorHandler(int)
{
  endAfterFault(INTERNAL_ERROR);
}

void
stackOverflowHandler(int, void*)
{
  endAfterFault(STACK_OVERFLOW);
}

int
segmentationFaultHandler(void*, int serious)
{
  if (serious)
    internalErrorHandler(SIGSEGV);
  return 0;
}

void
installFaultHandlers()
{
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = internalErrorHandler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
  sigaction(SIGILL, &action, nullptr);
  internalErrorHandlerSlot = internalErrorHandler;
  sigsegv_install_handler(segmentationFaultHandler);
  stackoverflow_install_handler(overflowHandler, alternateStack, sizeof(alternateStack));
}

void
setHandlers(bool handleInterrupts)
{
  if (interactive && handleInterrupts)
    {
      struct sigaction action;
      std::memset(&action, 0, sizeof(action));
      action.sa_handler = interruptHandler;
      sigemptyset(&action.sa_mask);
      action.sa_flags = 0;
      sigaction(SIGINT, &action, nullptr);
    }
  installFaultHandlers();
  setPrompt();
  terminalIo.setContinuationPrompt("> ");
}
