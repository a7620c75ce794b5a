// Makes the SMT operator and number classes known to the symbol factory
// and the SMT numbers to the parser and the printers; called by
// registerAllSubsystems.
#ifndef QUIVE_INTERPRETER_SMT_REGISTRATION_HH
#define QUIVE_INTERPRETER_SMT_REGISTRATION_HH

void registerSMT_Symbols();

#endif
