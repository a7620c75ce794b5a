// Process-wide switches that belong to the rewriting engine and other
// subsystems below the interpreter, and that the interpreter sets.
//
// The engine takes its traced path, calling the trace hooks of the
// rewriting context, only while trace-needed is set; the interrupt handler
// sets it too. The collector prints its report after each collection while
// the show-gc setting is on.
#ifndef QUIVE_INTERPRETER_ENGINE_SWITCHES_HH
#define QUIVE_INTERPRETER_ENGINE_SWITCHES_HH

void setTraceNeeded(bool needed);
bool getTraceNeeded();

// The garbage collector's report after each collection.
void setShowGcReport(bool on);
bool getShowGcReport();

// Extra diagnostic output of some solvers.
void setVerboseFlag(bool on);
bool getVerboseFlag();

#endif
