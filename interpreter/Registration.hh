// The one place where the libraries make their services known at start-up.
//
// Lower libraries cannot call upward, so each offers what the layers above
// need (symbol classes for the mixfix symbol factory, the state-graph
// operations that rewrite conditions use) and this function installs them
// all. main calls it before anything else; test fixtures that build
// modules from text call it too. Calling it again does no harm.
//
// A library that brings new symbol classes or services adds one call here.
#ifndef QUIVE_INTERPRETER_REGISTRATION_HH
#define QUIVE_INTERPRETER_REGISTRATION_HH

void registerAllSubsystems();

#endif
