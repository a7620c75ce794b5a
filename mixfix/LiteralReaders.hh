// How the printers read the values of built-in literals and iterated
// operators, whose node classes live in the libraries of the built-in data
// types, the iterated-operator theory and the SMT interface.
//
// Each of those libraries registers its readers once at start-up, beside
// its symbol creators (SymbolFactory), and test fixtures register their
// stand-ins. A reader that nobody registered makes the printers write the
// node as an ordinary operator. Every reader exists for terms and for dags;
// the printers call them only for nodes whose operator has the matching
// kind code (or the iter attribute), so a reader may cast without testing.
#ifndef QUIVE_MIXFIX_LITERAL_READERS_HH
#define QUIVE_MIXFIX_LITERAL_READERS_HH

#include <gmpxx.h>

#include "foundation/Rope.hh"

class DagNode;
class Term;

class LiteralReaders
{
public:
  template<typename Node>
  struct Readers
  {
    // The exponent n of f^n(x) (1 for f(x)).
    const mpz_class& (*exponent)(Node node) = nullptr;
    // False unless the node is the successor iterated over zero.
    bool (*natural)(Node node, mpz_class& value) = nullptr;
    // False unless the node is minus applied to a numeral.
    bool (*negative)(Node node, mpz_class& value) = nullptr;
    // False unless the node is n/d with d a non-zero numeral and n a
    // non-zero numeral or its negation.
    bool (*rational)(Node node, mpz_class& numerator, mpz_class& denominator) = nullptr;
    double (*floatValue)(Node node) = nullptr;
    const Rope& (*stringValue)(Node node) = nullptr;
    // The code of the identifier without its quote.
    int (*quotedIdentifier)(Node node) = nullptr;
    const mpq_class& (*smtNumber)(Node node) = nullptr;
  };

  static Readers<const Term*> termReaders;
  static Readers<const DagNode*> dagReaders;

  static const Readers<const Term*>& readersFor(const Term*) { return termReaders; }
  static const Readers<const DagNode*>& readersFor(const DagNode*) { return dagReaders; }

  // Forgets every registration (test fixtures start from here).
  static void clear();
};

#endif
