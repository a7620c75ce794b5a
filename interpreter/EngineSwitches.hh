// Process-wide switches that belong to the rewriting engine and other
// subsystems below the interpreter, and that the interpreter sets.
//
// The engine takes its traced path, calling the trace hooks of the
// rewriting context, only while trace-needed is set; the interrupt handler
// sets it too, so it is written from signal handlers and is a
// sig_atomic_t. Until those subsystems hold the switches themselves they
// are stored here; every write goes through these functions.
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
