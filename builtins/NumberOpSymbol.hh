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
// huge is bounded, so that no operand can make the arithmetic library fail
// and no single operation of it runs for long (it cannot be interrupted):
// exponents and left shifts by 1000000; results by MAX_RESULT_BITS bits;
// gcds by the size of the smaller operand, and modular powers by the
// product of the sizes of exponent and modulus. Beyond the last three the
// term is left unreduced with a warning.
#ifndef QUIVE_BUILTINS_NUMBER_OP_SYMBOL_HH
#define QUIVE_BUILTINS_NUMBER_OP_SYMBOL_HH

#include <cstddef>
#include <cstdint>

#include <gmpxx.h>

#include "builtins/NumberHooks.hh"
#include "core/memory/CachedDag.hh"
#include "theories/free/FreeSymbol.hh"

class NumberOpSymbol : public FreeSymbol
{
public:
  static constexpr std::size_t MAX_RESULT_BITS = std::size_t(1) << 26;
  static constexpr std::size_t MAX_GCD_BITS = std::size_t(1) << 24;
  static constexpr std::size_t MAX_MOD_EXP_WORK = std::size_t(1) << 32;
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

  // Whether a result of `bits` bits may be made, and a gcd of operands
  // the smaller of which has `bits` bits; when not, each warns that
  // `symbol` leaves its term unreduced.
  static bool resultSizeAllowed(const Symbol* symbol, std::size_t bits);
  static bool gcdSizeAllowed(const Symbol* symbol, std::size_t bits);
  // a * b and a + b, or the largest size when that overflows.
  static std::size_t
  sizeProduct(std::size_t a, std::size_t b)
  {
    std::size_t p;
    return __builtin_mul_overflow(a, b, &p) ? static_cast<std::size_t>(-1) : p;
  }
  static std::size_t
  sizeSum(std::size_t a, std::size_t b)
  {
    std::size_t p;
    return __builtin_add_overflow(a, b, &p) ? static_cast<std::size_t>(-1) : p;
  }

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
