// Free operators of one, two or three arguments that compute on integers:
// arithmetic, bitwise operations, shifts, powers, gcd and lcm, comparisons
// and modular powers, named by the word of their id-hook.
//
// The operator computes only when every argument is a number (a natural
// of its successor hook, or a negative integer under its minus hook);
// otherwise, or when the operation declines (division by zero, an
// exponent too large, a missing hook), the operator's own equations apply.
// A truth result is the dag of the trueTerm or falseTerm hook, a number
// result a natural or a negative integer. Work that tiny terms could make
// huge is bounded: exponents and left shifts by 1000000, and any result
// by MAX_RESULT_BITS bits (beyond that the term is left unreduced, with a
// warning), so that no operand can make the arithmetic library fail.
#ifndef QUIVE_BUILTINS_NUMBER_OP_SYMBOL_HH
#define QUIVE_BUILTINS_NUMBER_OP_SYMBOL_HH

#include <cstddef>
#include <cstdint>

#include <gmpxx.h>

#include "builtins/NumberHooks.hh"
#include "core/CachedDag.hh"
#include "theories/free/FreeSymbol.hh"

class NumberOpSymbol : public FreeSymbol
{
public:
  static constexpr std::size_t MAX_RESULT_BITS = std::size_t(1) << 28;
  static constexpr unsigned long MAX_EXPONENT = 1000000;

  NumberOpSymbol(int id, int arity);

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

  // The value of a dag that is a natural or a negative integer.
  bool integerOfDag(const DagNode* dag, mpz_class& value) const { return hooks.integerOfDag(dag, value); }
  int getOperation() const { return operation; }
  const NumberHooks& getHooks() const { return hooks; }

  // Whether a result of `bits` bits may be made; when not, warns that
  // `symbol` leaves its term unreduced.
  static bool resultSizeAllowed(const Symbol* symbol, std::size_t bits);

protected:
  // The canonical word of the operation, for listing; null when unset.
  const char* operationWord() const;
  void setOperation(int code) { operation = code; }

  NumberHooks hooks;

private:
  struct Result;
  // What applying a result came to: a built-in step taken, a step that
  // the user aborted while it was traced, or nothing to apply.
  enum class Outcome
  {
    REWRITTEN,
    ABORTED,
    DECLINED
  };
  static Outcome outcome(bool rewritten) { return rewritten ? Outcome::REWRITTEN : Outcome::ABORTED; }

  // Whether `code` names an operation of this arity.
  bool knownOperation(int code) const;
  // The computation on values that fit 62 bits; false when it must be
  // done with GMP (or declines there).
  bool computeSmall(const std::int64_t* a, Result& result) const;
  void computeBig(const mpz_class* const* a, Result& result) const;
  Outcome applyResult(DagNode* subject, RewritingContext& context, Result& result);

  int operation;
  CachedDag trueTerm;
  CachedDag falseTerm;
};

#endif
