// What every number built-in shares: the operation code of its id-hook
// word, and the successor and minus op-hooks through which it reads and
// builds integers.
//
// An integer is a natural of the successor or the minus applied to a
// non-zero natural. Nothing is a number while the successor hook is
// missing, and no negative number can be read or built while the minus
// hook is missing.
#ifndef QUIVE_BUILTINS_NUMBER_HOOKS_HH
#define QUIVE_BUILTINS_NUMBER_HOOKS_HH

#include <cstdint>

#include <gmpxx.h>

#include "builtins/SuccSymbol.hh"
#include "foundation/Vector.hh"

class DagNode;
class MinusSymbol;
class RewritingContext;
class Symbol;
class SymbolMap;

// The code of an operation word: its first two bytes as signed characters,
// c1 + 256 c2 (c2 = 0 for a one-byte word); -1 for the empty word.
constexpr int
operationCode(const char* word)
{
  if (word[0] == '\0')
    return -1;
  int c1 = static_cast<signed char>(word[0]);
  int c2 = static_cast<signed char>(word[1]);
  return c1 + 256 * c2;
}

class NumberHooks
{
public:
  // "succSymbol" and, when the class takes one, "minusSymbol": the first
  // attachment needs a symbol of the right class, a later one the same
  // symbol. Answers whether the purpose is one of these, with `attached`
  // saying whether the attachment succeeded; other purposes are left to
  // the caller's base class.
  bool attachOpHook(const char* purpose, Symbol* op, bool takesMinus, bool& attached);
  // The hooks of `original` that are not set here, through the map.
  void copy(const NumberHooks& original, SymbolMap* map);
  void list(Vector<const char*>& purposes, Vector<Symbol*>& symbols) const;

  // One id-hook word setting an operation code: the first sets it, a later
  // one must give the same code.
  static bool attachOperation(int& code, const Vector<const char*>& data);

  SuccSymbol* getSuccSymbol() const { return succSymbol; }
  MinusSymbol* getMinusSymbol() const { return minusSymbol; }
  // Whether numbers can be read at all.
  bool ready() const;

  // The integer value of a dag, when it is a number.
  bool integerOfDag(const DagNode* dag, mpz_class& value) const;
  // The same for numbers whose magnitude is below 2^62, without GMP.
  bool smallIntegerOfDag(const DagNode* dag, std::int64_t& value) const;
  // Whether a number dag is too big for smallIntegerOfDag.
  bool isBigNumber(const DagNode* dag) const;
  // The value of a number dag (one that the two above accept): the
  // node's own integer when it has one, else `scratch`, set to the value.
  const mpz_class& valueOf(const DagNode* dag, mpz_class& scratch) const;

  // Whether a result can be built: a negative one needs the minus, with a
  // successor of its own.
  bool canMake(bool negative) const;
  // Rewrites the redex to the integer (a built-in step; canMake must hold).
  bool rewriteToInteger(DagNode* subject, RewritingContext& context, mpz_class&& value) const;
  bool rewriteToInteger(DagNode* subject, RewritingContext& context, std::int64_t value) const;
  // The dag of an integer (canMake must hold).
  DagNode* makeIntegerDag(const mpz_class& value) const;

private:
  bool smallNegativeOfDag(const DagNode* dag, std::int64_t& value) const;

  SuccSymbol* succSymbol = nullptr;
  MinusSymbol* minusSymbol = nullptr;
  // The minus as the top symbol of a dag (this header cannot see the
  // class derive from Symbol).
  const Symbol* minusTopSymbol = nullptr;
};

// Naturals are read here, on every number built-in's hot path; negatives
// out of line.
inline bool
NumberHooks::smallIntegerOfDag(const DagNode* dag, std::int64_t& value) const
{
  if (succSymbol == nullptr)
    return false;
  std::uint64_t n;
  if (succSymbol->smallNaturalOfDag(dag, n))
    {
      value = static_cast<std::int64_t>(n);
      return true;
    }
  return dag->symbol() == minusTopSymbol && minusTopSymbol != nullptr && smallNegativeOfDag(dag, value);
}

#endif
