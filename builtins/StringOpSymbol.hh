// Free operators that compute on strings, named by the word of their
// id-hook: concatenation "+", the comparisons "<", "<=", ">", ">=",
// "length", "ascii", "char", "substr", "find", "rfind", and the
// conversions "float" (text to float), "rat" (text in a base to a number),
// "string" (a number in a base, or a float, to text) and "decFloat" (the
// decimal digits of a float).
//
// The operator computes only when its arguments are constants of the
// right kinds and every hook the operation needs is attached (the string,
// successor, minus, division, float and decFloat symbols; the trueTerm,
// falseTerm and notFoundTerm results); otherwise, or when the operation
// declines (malformed text, a base outside 2..36, a code above 255), the
// operator's own equations apply. Indices are naturals read as unsigned
// 32-bit numbers, larger ones counting as 2^32 - 1.
#ifndef QUIVE_BUILTINS_STRING_OP_SYMBOL_HH
#define QUIVE_BUILTINS_STRING_OP_SYMBOL_HH

#include <cstdint>

#include "builtins/NumberHooks.hh"
#include "core/memory/CachedDag.hh"
#include "foundation/Rope.hh"
#include "theories/free/FreeSymbol.hh"

class DivisionSymbol;
class FloatSymbol;
class StringSymbol;

class StringOpSymbol : public FreeSymbol
{
public:
  StringOpSymbol(int id, int arity);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void postInterSymbolPass() override;
  void reset() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  bool attachTermHook(const char* purpose, Term* term) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;
  void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) override;

  // The searches on byte strings: the first position >= start where
  // `pattern` occurs in `text`, the last position <= start; -1 when there
  // is none.
  static std::int64_t find(const Rope& text, const Rope& pattern, std::uint32_t start);
  static std::int64_t rfind(const Rope& text, const Rope& pattern, std::uint32_t start);
  // Reads the text of a number in `base` (2..36): an optional minus, then
  // digits with no leading zero, or two such parts around a slash with
  // a non-zero denominator. False for any other text.
  static bool parseNumber(const Rope& text, int base, mpz_class& numerator, mpz_class& denominator);

private:
  bool isString(const DagNode* dag) const;
  bool isFloat(const DagNode* dag) const;
  // A natural argument read as an unsigned 32-bit number (clamped).
  bool index(const DagNode* dag, std::uint32_t& value) const;
  // The built-in steps to each kind of result; false when aborted.
  bool rewriteToTruth(DagNode* subject, RewritingContext& context, bool value);
  bool rewriteToNatural(DagNode* subject, RewritingContext& context, std::uint64_t value);
  bool canMakeTruth() const { return trueTerm.getTerm() != nullptr && falseTerm.getTerm() != nullptr; }

  // The evaluations by the kind of the first argument; each answers
  // whether it took a step (or an abort), `rewritten` saying which.
  bool onString(DagNode* subject, DagNode** args, RewritingContext& context, bool& rewritten);
  bool onNumber(DagNode* subject, DagNode** args, RewritingContext& context, bool& rewritten);
  bool onFloat(DagNode* subject, DagNode** args, RewritingContext& context, bool& rewritten);

  int operation;
  NumberHooks hooks;
  StringSymbol* stringSymbol;
  DivisionSymbol* divisionSymbol;
  FloatSymbol* floatSymbol;
  Symbol* decFloatSymbol;
  CachedDag trueTerm;
  CachedDag falseTerm;
  CachedDag notFoundTerm;
};

#endif
