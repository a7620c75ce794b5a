// The one place where the libraries make their services known at start-up.
//
// Lower libraries cannot call upward, so each offers what the layers above
// need and this function installs them all: one record per symbol class in
// the table of symbol classes (mixfix/SymbolFactory.hh), with the literal
// support of the built-in literal classes; the state-graph operations that
// rewrite conditions use; the interrupt switch of long built-in work and
// of the printers; the printers' view of the interpreter (print settings,
// concealed operators) and the position printer of messages; the
// meta-level's way to the interpreter's databases and to making and
// deleting nested interpreters. main, the test fixtures that build modules
// from text and the fuzz harnesses call it and install nothing else.
//
// The records are added on the first call only; a later call binds the
// printers again to the current interpreter, as after replacing it.
//
// A new symbol class is one record in the table of Registration.cc; the
// recipes of docs/ARCHITECTURE.md say what else a new theory or built-in
// needs.
#ifndef QUIVE_INTERPRETER_REGISTRATION_HH
#define QUIVE_INTERPRETER_REGISTRATION_HH

void registerAllSubsystems();

#endif
