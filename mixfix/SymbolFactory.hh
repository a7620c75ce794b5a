// The table of symbol classes: one record (SymbolClass) per class, added
// once at start-up by registerAllSubsystems(), through which the libraries
// that hold symbol classes make them available to the mixfix module's
// symbol factory, parser and printers.
//
// A declaration asks for a class by the kind its id-hook names or, for
// the classes the equational attributes choose, by name. A class that
// nobody registered is missing: a declaration that asks for it gets the
// warning "needs symbol class ..., which is not available" and a free
// symbol.
//
// The table always holds the special kinds the module handles itself with
// ordinary symbols: "SystemTrue", "SystemFalse" (no arguments) and
// "Bubble".
#ifndef QUIVE_MIXFIX_SYMBOL_FACTORY_HH
#define QUIVE_MIXFIX_SYMBOL_FACTORY_HH

#include "mixfix/SymbolClass.hh"

class SymbolFactory
{
public:
  // Adds a record, which must outlive every module. A name or a kind
  // (other than STANDARD) that is there already, and a record whose name
  // and kind disagree (a special kind goes with its own special name; a
  // class of another kind has a name that is no special name), end the
  // process with an internal error.
  static void add(const SymbolClass& record);
  // Puts a record in the place of the one of the same name, which must be
  // there, and answers that one (test fixtures stand in for real classes
  // this way and put them back).
  static const SymbolClass& replace(const SymbolClass& record);
  // Takes the record of that name out of the table and answers it, or null
  // when there is none; the module's own kinds stay. A test fixture sees
  // this way what a declaration gets without the class, then adds the
  // record back.
  static const SymbolClass* remove(const char* name);
  // Forgets every record but the module's own (test fixtures start here).
  static void clear();

  // The record of a class, or null when nobody registered it.
  static const SymbolClass* find(const char* name);
  // The record of a kind other than STANDARD, or null.
  static const SymbolClass* findKind(int kind);
};

#endif
