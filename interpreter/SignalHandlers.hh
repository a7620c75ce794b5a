// The interrupt switch and the signal handlers.
//
// Control-C only sets `interrupted` (and trace-needed, so that a running
// rewrite notices it at its next step); the lexer, the parser, the trace
// hooks and the command loop react to it at safe points. Bus errors,
// illegal instructions and segmentation faults that cannot be stack
// overflows print the internal-error text; a stack overflow is caught on an
// alternate stack and prints its own text. Both flush standard output and
// end the process at once with status 1.
#ifndef QUIVE_INTERPRETER_SIGNAL_HANDLERS_HH
#define QUIVE_INTERPRETER_SIGNAL_HANDLERS_HH

#include <csignal>

// Defined with the other process-wide switches (foundation/Diagnostics).
extern volatile std::sig_atomic_t interrupted;

// Installs the handlers (the interrupt handler only when the input is
// interactive and `handleInterrupts` is set) and sets both prompts.
void setHandlers(bool handleInterrupts);

void interruptHandler(int signalNumber);
// What the interrupt handler does; also called when the line editor caught
// the interrupt itself.
void noteInterrupt();
[[noreturn]] void internalErrorHandler(int signalNumber);
[[noreturn]] void stackOverflowHandler(int emergency, void* context);
// The segmentation-fault handler: a serious fault is an internal error;
// anything else is declined so that the stack-overflow handler runs.
int segmentationFaultHandler(void* faultAddress, int serious);

// Installs only the fault and stack-overflow handlers (part of setHandlers).
void installFaultHandlers();

extern const char stackOverflowText[];
extern const char internalErrorText[];

#endif
