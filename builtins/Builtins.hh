// The built-in data types' front door: the classes other libraries may use.
//
// Built-in operators are free-theory symbols whose equational rewriting is
// code rather than equations. The mixfix module makes them through the
// symbol factory, into which the interpreter's start-up registration wires
// their constructors, for instance
//
//   SymbolFactory::registerSortTests(
//     [](int name, Sort* sort, Symbol* t, Symbol* f, bool eager) -> Symbol* {
//       return new SortTestSymbol(name, sort, t, f, eager);
//     });
//
// Public: SortTestSymbol.
#ifndef QUIVE_BUILTINS_BUILTINS_HH
#define QUIVE_BUILTINS_BUILTINS_HH

#include "builtins/SortTestSymbol.hh"

#endif
