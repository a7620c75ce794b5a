// The records of the SMT operator and number classes, which
// registerAllSubsystems adds to the table of symbol classes.
#ifndef QUIVE_INTERPRETER_SMT_REGISTRATION_HH
#define QUIVE_INTERPRETER_SMT_REGISTRATION_HH

#include <span>

#include "mixfix/SymbolClass.hh"

std::span<const SymbolClass> smtSymbolClasses();

#endif
