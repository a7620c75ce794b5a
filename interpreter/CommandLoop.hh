// The read-parse-execute loop of the interpreter and its prompts.
//
// Each turn asks the command grammar for one item. After a syntax error
// the parser could not recover from, or after an interrupt, the loop
// discards any incomplete module or view, closes every open file and goes
// back to standard input. The debugger runs the same loop nested, with
// `debugLevel` raised; its commands end the nested loop with their code.
#ifndef QUIVE_INTERPRETER_COMMAND_LOOP_HH
#define QUIVE_INTERPRETER_COMMAND_LOOP_HH

// Codes the grammar leaves in its result.
enum ParseResult
{
  NORMAL = 0,
  QUIT = 1,
  RESUME = 2,
  ABORT = 3,
  STEP = 4,
  WHERE = 5
};

// Number of nested debugger loops now running.
extern int debugLevel;
// Whether the current input is interactive; false while a file is read.
extern bool interactive;

// Runs until a quit (which ends the process) or, inside the debugger,
// until a debugger command, whose code it returns.
int commandLoop();
// Whether quit ends the process (the program's case, and the default).
// A harness that runs one session after another in the same process turns
// it off: quit then makes the top-level loop return QUIT and a debugger
// loop return ABORT, so that the computation it interrupted is abandoned.
void setQuitEndsProcess(bool on);
// Main prompt from the debugger level.
void setPrompt();
// The separator line that commands print before echoing themselves when
// the input is not interactive.
void printCommandSeparator();
// Recomputes trace-needed from the interpreter's flags and clears the
// debugger's step and abort switches; commands call it when they finish.
void clearDebugFlags();
// The same, and clears the interrupt switch.
void clearInterrupt();
// Flushes standard output; false, after a warning, when it could not be
// written (a full device, a closed descriptor). The loop checks after
// every command read from a file or a pipe, and at quit, and then ends the
// process with status 1: the results are lost.
bool flushStandardOutput();

#endif
