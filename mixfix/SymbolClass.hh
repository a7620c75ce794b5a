// One record per symbol class: what the mixfix module needs to make a
// symbol of the class for a declaration and, for the built-in literal
// classes and the iterated operators, to parse and print their terms.
//
// The classes live in the libraries below mixfix, which must not know
// them; so each record is written at the start-up registration point
// (interpreter/Registration.cc) and added to the table of SymbolFactory.
// A record is plain static data: the table keeps a pointer to it, and the
// modules keep one per symbol the record made.
//
// The kind is the class's kind code in SymbolType: a special kind, named
// by an id-hook ("FloatSymbol", ...), fixes the class by itself; classes
// that the equational attributes choose ("AU_Symbol", "ACU_Symbol",
// "CUI_Symbol", "S_Symbol", "ConfigSymbol") have the kind STANDARD, and
// the sort tests the module makes on demand have SORT_TEST.
#ifndef QUIVE_MIXFIX_SYMBOL_CLASS_HH
#define QUIVE_MIXFIX_SYMBOL_CLASS_HH

#include <gmpxx.h>

#include "foundation/Rope.hh"
#include "foundation/Vector.hh"

class DagNode;
class NatSet;
class Sort;
class Symbol;
class Term;

// The lexical forms of the built-in literals; each is read from tokens of
// its own shape and written back in that shape.
enum class LiteralForm : unsigned char
{
  // A decimal numeral: the iterated successor applied to zero.
  NATURAL,
  // A negative decimal numeral: minus applied to a numeral.
  NEGATIVE,
  // numerator/denominator, the numerator possibly negative.
  RATIONAL,
  FLOAT,
  // The literal with its double quotes and escapes.
  STRING,
  // ' followed by the identifier.
  QUOTED_IDENTIFIER,
  // An integer in a sort of SMT type integer, a rational in any other.
  SMT_NUMBER
};

// The literal is one node, a constant of its class; numerals, negative
// numbers and rationals are built of operators.
inline bool
isConstantLiteral(LiteralForm form)
{
  return form == LiteralForm::FLOAT || form == LiteralForm::STRING || form == LiteralForm::QUOTED_IDENTIFIER ||
    form == LiteralForm::SMT_NUMBER;
}

// Floats, strings and quoted identifiers have tokens no other class reads;
// the numbers share theirs among the number classes.
inline bool
hasTokensOfItsOwn(LiteralForm form)
{
  return form == LiteralForm::FLOAT || form == LiteralForm::STRING || form == LiteralForm::QUOTED_IDENTIFIER;
}

// The value of a literal, in the fields its form uses.
struct Literal
{
  // NATURAL and NEGATIVE; the numerator of RATIONAL and SMT_NUMBER.
  mpz_class integer;
  // RATIONAL and SMT_NUMBER (1 for an integer).
  mpz_class denominator;
  // FLOAT.
  double real = 0;
  // STRING.
  Rope text;
  // QUOTED_IDENTIFIER: the code of the identifier without its quote.
  int code = 0;
};

// How the parser makes and the printers read the literals of a class.
struct LiteralSupport
{
  LiteralForm form;
  // The parser's term for a literal of the symbol.
  Term* (*makeTerm)(Symbol* symbol, const Literal& value);
  // The value of a node of the class; false when the node is none of its
  // literals (the successor applied to a variable, a quotient of
  // variables).
  bool (*readTerm)(const Term* term, Literal& value);
  bool (*readDag)(const DagNode* dag, Literal& value);
};

// How the parser makes and the printers read f^n(t), for a class of
// iterated operators.
struct IteratedSupport
{
  // f^n(argument) for n >= 1, taking the argument over.
  Term* (*makeTerm)(Symbol* symbol, const mpz_class& exponent, Term* argument);
  // The exponent n of f^n(x), 1 for f(x).
  const mpz_class& (*termExponent)(const Term* term);
  const mpz_class& (*dagExponent)(const DagNode* dag);
};

struct SymbolClass
{
  // The arity of a class that takes whatever the declaration gives.
  static constexpr int ANY_ARITY = -1;

  // The bits of Request::axioms: for the CUI classes any of the four (a
  // comm operator with one identity gets both identity bits); for
  // "AU_Symbol" the two identity bits; 0 otherwise.
  enum Axiom
  {
    COMM_AXIOM = 1,
    LEFT_ID_AXIOM = 2,
    RIGHT_ID_AXIOM = 4,
    IDEM_AXIOM = 8
  };

  // What a creator is given.
  struct Request
  {
    // The record whose creator runs.
    const SymbolClass& symbolClass;
    int nameCode;
    int nrArgs;
    const Vector<int>& strategy;
    bool memoFlag;
    int axioms;
    // A sort test's: the sort it tests, the truth constants it gives, and
    // whether it is eager; unset for every other class.
    Sort* testedSort = nullptr;
    Symbol* trueSymbol = nullptr;
    Symbol* falseSymbol = nullptr;
    bool eager = false;
  };
  using Creator = Symbol* (*)(const Request& request);

  const char* name;
  int kind;
  // The number of arguments the class is built for, or ANY_ARITY; a
  // declaration with another number is refused.
  int arity;
  // Null for the special kinds that the module makes ordinary symbols for
  // and handles itself (the truth constants and bubbles).
  Creator create;
  const LiteralSupport* literal = nullptr;
  const IteratedSupport* iterated = nullptr;
  // A configuration class: given the module's object and message symbols
  // (indices within the module) once its signature is closed.
  void (*addObjectsAndMessages)(Symbol* symbol, const NatSet& objects, const NatSet& messages) = nullptr;
};

#endif
