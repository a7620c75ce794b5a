// Number operators: hooks, the operation tables and their evaluation.
#include "builtins/NumberOpSymbol.hh"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/MinusSymbol.hh"
#include "builtins/SuccSymbol.hh"
#include "builtins/TermHooks.hh"
#include "core/RewritingContext.hh"
#include "foundation/Diagnostics.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// The operations, by the code of their words.
constexpr int NEGATE = operationCode("-");
// Negation and subtraction share one word and so one code; the arity tells them apart, both in the
// table and in the evaluators.
constexpr int MINUS = NEGATE;
constexpr int COMPLEMENT = operationCode("~");
constexpr int ABS = operationCode("abs");
constexpr int PLUS = operationCode("+");
constexpr int TIMES = operationCode("*");
constexpr int QUO = operationCode("quo");
constexpr int REM = operationCode("rem");
constexpr int POWER = operationCode("^");
constexpr int GCD = operationCode("gcd");
constexpr int LCM = operationCode("lcm");
constexpr int AND = operationCode("&");
constexpr int OR = operationCode("|");
constexpr int XOR = operationCode("xor");
constexpr int LEFT_SHIFT = operationCode("<<");
constexpr int RIGHT_SHIFT = operationCode(">>");
constexpr int LESS = operationCode("<");
constexpr int LESS_EQUAL = operationCode("<=");
constexpr int GREATER = operationCode(">");
constexpr int GREATER_EQUAL = operationCode(">=");
constexpr int DIVIDES = operationCode("divides");
constexpr int MOD_EXP = operationCode("modExp");

// One row per operation and arity. A code covers just the first two bytes of a word, so words of
// the same arity must differ there, as "<", "<<" and "<=" do: 60, 60 + 256 * 60 = 15420 and 60 +
// 256 * 61 = 15676.
struct OperationName
{
  int arity;
  int code;
  const char* word;
};

constexpr OperationName operations[] = {
  {1, NEGATE, "-"},         {1, COMPLEMENT, "~"},   {1, ABS, "abs"},       {2, PLUS, "+"},
  {2, MINUS, "-"},          {2, TIMES, "*"},        {2, QUO, "quo"},       {2, REM, "rem"},
  {2, POWER, "^"},          {2, GCD, "gcd"},        {2, LCM, "lcm"},       {2, AND, "&"},
  {2, OR, "|"},             {2, XOR, "xor"},        {2, LEFT_SHIFT, "<<"}, {2, RIGHT_SHIFT, ">>"},
  {2, LESS, "<"},           {2, LESS_EQUAL, "<="},  {2, GREATER, ">"},     {2, GREATER_EQUAL, ">="},
  {2, DIVIDES, "divides"}, {3, MOD_EXP, "modExp"},
};

// Right shifts by counts beyond this are made in steps of this many bits.
constexpr unsigned long SHIFT_STEP = 4294967295UL;

// The sign is ignored and zero counts as one bit: 8 and -8 give 4, 0 gives 1. The size checks
// below allow for the zero case where it matters.
std::size_t
bitsOf(const mpz_class& value)
{
  return mpz_sizeinbase(value.get_mpz_t(), 2);
}
}  // namespace

// What an evaluation produced.
struct NumberOpSymbol::Result
{
  enum Kind
  {
    DECLINED,
    SMALL,
    BIG,
    TRUE_VALUE,
    FALSE_VALUE
  };

  // An evaluator refuses by leaving this as it is, so a case that sets nothing ends up at the
  // operator's equations.
  Kind kind = DECLINED;
  std::int64_t small = 0;
  mpz_class big;

  void truth(bool value) { kind = value ? TRUE_VALUE : FALSE_VALUE; }
  void set(std::int64_t value)
  {
    kind = SMALL;
    small = value;
  }
  // `value` is `big`, made in place.
  void setBig(const mpz_class&) { kind = BIG; }
  bool negative() const { return kind == SMALL ? small < 0 : (kind == BIG && big < 0); }
};

// The operation starts at -1, which attachOperation takes as not yet set and eqRewrite as nothing
// to compute.
NumberOpSymbol::NumberOpSymbol(int id, int arity)
  : FreeSymbol(id, arity),
    operation(-1)
{
  setReductionKind(ARGUMENTS_THEN_EQREWRITE);
}

//
// Hooks.
//

bool
NumberOpSymbol::knownOperation(int code) const
{
  int arity = getArity();
  for (const OperationName& o : operations)
    {
      if (o.arity == arity && o.code == code)
        return true;
    }
  return false;
}

// While no operation is attached the code is -1, which no row has, so the answer is null and
// listIdHooks adds no entry of its own.
const char*
NumberOpSymbol::operationWord() const
{
  int arity = getArity();
  for (const OperationName& o : operations)
    {
      if (o.code == operation && (o.arity == arity || arity > 3))
        return o.word;
    }
  return nullptr;
}

bool
NumberOpSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  // For the operator's own purpose, the word is looked up before attachOperation runs, so a
  // refused word leaves the operation unchanged.
  if (std::strcmp(purpose, "NumberOpSymbol") != 0)
    return FreeSymbol::attachIdHook(purpose, data);
  // A word that names no operation of this arity could never compute.
  return data.length() == 1 && knownOperation(operationCode(data[0])) && NumberHooks::attachOperation(operation, data);
}

bool
NumberOpSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  bool attached;
  // The flag is set only when the purpose is one of the number hooks, so it is read only then.
  if (hooks.attachOpHook(purpose, op, true, attached))
    return attached;
  return FreeSymbol::attachOpHook(purpose, op);
}

bool
NumberOpSymbol::attachTermHook(const char* purpose, Term* term)
{
  if (std::strcmp(purpose, "trueTerm") == 0)
    return attachCachedTerm(trueTerm, term);
  if (std::strcmp(purpose, "falseTerm") == 0)
    return attachCachedTerm(falseTerm, term);
  return FreeSymbol::attachTermHook(purpose, term);
}

void
NumberOpSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (NumberOpSymbol* o = dynamic_cast<NumberOpSymbol*>(original))
    {
      // The operation is overwritten by the original's, whereas the symbol hooks are filled in
      // only where they are still unset.
      operation = o->operation;
      hooks.copy(o->hooks, map);
      copyCachedTerm(trueTerm, o->trueTerm, map);
      copyCachedTerm(falseTerm, o->falseTerm, map);
    }
  FreeSymbol::copyHooks(original, map);
}

bool
NumberOpSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  if (const char* word = operationWord())
    {
      purposes.append("NumberOpSymbol");
      // The two vectors run in parallel, so each purpose needs its own slot in data.
      data.expandTo(data.length() + 1);
      data[data.length() - 1].append(word);
    }
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

void
NumberOpSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  hooks.list(purposes, symbols);
  FreeSymbol::listOpHooks(purposes, symbols);
}

void
NumberOpSymbol::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
{
  if (Term* t = trueTerm.getTerm())
    {
      purposes.append("trueTerm");
      terms.append(t);
    }
  if (Term* t = falseTerm.getTerm())
    {
      purposes.append("falseTerm");
      terms.append(t);
    }
  FreeSymbol::listTermHooks(purposes, terms);
}

void
NumberOpSymbol::postInterSymbolPass()
{
  prepareCachedTerm(trueTerm);
  prepareCachedTerm(falseTerm);
  FreeSymbol::postInterSymbolPass();
}

void
NumberOpSymbol::reset()
{
  trueTerm.reset();
  falseTerm.reset();
  FreeSymbol::reset();
}

//
// Evaluation.
//

namespace
{
// A size equal to the bound passes. Beyond it the user is warned and the answer is false, on which
// the evaluators leave the result declined and the term goes on to its equations.
bool
withinBound(const Symbol* symbol, std::size_t size, std::size_t bound, const char* reason, const char* unit = " bits")
{
  if (size <= bound)
    return true;
  IssueWarning(static_cast<const LineNumber&>(*symbol)
               << ": operator " << quoted(symbol) << " left a term unreduced: " << reason << bound << unit << '.');
  return false;
}
}  // namespace

bool
NumberOpSymbol::resultSizeAllowed(const Symbol* symbol, std::size_t bits)
{
  return withinBound(symbol, bits, MAX_RESULT_BITS, "its result would have more than ");
}

// Callers pass the smaller of the two operand sizes, so a refusal means that both operands are
// over the bound, as the warning says.
bool
NumberOpSymbol::gcdSizeAllowed(const Symbol* symbol, std::size_t bits)
{
  return withinBound(symbol, bits, MAX_GCD_BITS, "both of its operands have more than ");
}

// Magnitudes below 2^62: sums, differences and negations cannot overflow.
bool
NumberOpSymbol::computeSmall(const std::int64_t* a, Result& result) const
{
  // True means the case is settled, possibly as declined; false sends the operands to computeBig
  // with the result still untouched. Power, lcm, left shift and modExp have no case here and take
  // that route even for small operands.
  if (getArity() == 1)
    {
      switch (operation)
        {
        case NEGATE:
          // The minus of a positive number is already the normal form of a negative integer.
          // Computing it would rewrite -(5) to itself, so only zero and negatives yield a result.
          if (a[0] <= 0)
            result.set(-a[0]);
          return true;
        case COMPLEMENT:
          // The complement of 5 is -6. Without the minus hook no negative operand can be read, so
          // the result would be negative every time and could not be built.
          if (hooks.getMinusSymbol() != nullptr)
            result.set(-a[0] - 1);
          return true;
        case ABS:
          result.set(a[0] < 0 ? -a[0] : a[0]);
          return true;
        }
      return false;
    }
  std::int64_t x = a[0];
  std::int64_t y = a[1];
  switch (operation)
    {
    case PLUS:
      result.set(x + y);
      return true;
    case MINUS:
      if (hooks.getMinusSymbol() != nullptr)
        result.set(x - y);
      return true;
    case TIMES:
      {
        std::int64_t product;
        // Two operands below 2^62 can have a product beyond 64 bits, for example 2^40 * 2^40 =
        // 2^80; computeBig then does the work.
        if (__builtin_mul_overflow(x, y, &product))
          return false;
        result.set(product);
        return true;
      }
    case QUO:
      // Division truncates towards zero and the remainder takes the sign of x: -7 and 2 give -3
      // and -1. A zero divisor declines.
      if (y != 0)
        result.set(x / y);
      return true;
    case REM:
      if (y != 0)
        result.set(x % y);
      return true;
    case GCD:
      result.set(std::gcd(x, y));
      return true;
    case AND:
      result.set(x & y);
      return true;
    case OR:
      result.set(x | y);
      return true;
    case XOR:
      result.set(x ^ y);
      return true;
    case RIGHT_SHIFT:
      // Shifting a 64-bit value by 64 or more is undefined in C++, so large counts are answered
      // directly with what is left, 0 or -1. Smaller counts round down: -5 shifted by 1 gives -3.
      if (y >= 0)
        result.set(y >= 63 ? (x < 0 ? -1 : 0) : (x >> y));
      return true;
    case LESS:
      result.truth(x < y);
      return true;
    case LESS_EQUAL:
      result.truth(x <= y);
      return true;
    case GREATER:
      result.truth(x > y);
      return true;
    case GREATER_EQUAL:
      result.truth(x >= y);
      return true;
    case DIVIDES:
      // The first operand is the divisor, so 3 and 12 give true. A zero divisor declines rather
      // than answering false.
      if (x != 0)
        result.truth(y % x == 0);
      return true;
    }
  return false;
}

// Handles operands of any size and must agree with computeSmall wherever both have a case. The
// result has its own integer, apart from the operands, which may be the nodes' own and must not be
// changed.
void
NumberOpSymbol::computeBig(const mpz_class* const* a, Result& result) const
{
  // Results are made in place in result.big.
  mpz_class& r = result.big;
  if (getArity() == 1)
    {
      const mpz_class& x = *a[0];
      switch (operation)
        {
        case NEGATE:
          if (x <= 0)
            result.setBig(r = -x);
          return;
        case COMPLEMENT:
          if (hooks.getMinusSymbol() != nullptr)
            {
              mpz_com(r.get_mpz_t(), x.get_mpz_t());
              result.setBig(r);
            }
          return;
        case ABS:
          result.setBig(r = abs(x));
          return;
        }
      return;
    }
  if (getArity() == 3)
    {
      const mpz_class& x = *a[0];
      const mpz_class& y = *a[1];
      const mpz_class& z = *a[2];
      // The work bound comes last, so the warning appears only for operands that could otherwise
      // be computed. For example, 4, 13 and 497 give 4^13 mod 497 = 445.
      if (operation == MOD_EXP && x >= 0 && y >= 0 && z > 0 &&
          withinBound(this, sizeProduct(bitsOf(y), bitsOf(z)), MAX_MOD_EXP_WORK,
                      "the sizes in bits of its exponent and modulus multiplied pass ", ""))
        {
          mpz_powm(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t(), z.get_mpz_t());
          result.setBig(r);
        }
      return;
    }
  const mpz_class& x = *a[0];
  const mpz_class& y = *a[1];
  switch (operation)
    {
    case PLUS:
      result.setBig(r = x + y);
      return;
    case MINUS:
      if (hooks.getMinusSymbol() != nullptr)
        result.setBig(r = x - y);
      return;
    case TIMES:
      // A product has at most as many bits as its operands together, so the size is checked before
      // any memory is spent on it.
      if (resultSizeAllowed(this, bitsOf(x) + bitsOf(y)))
        result.setBig(r = x * y);
      return;
    case QUO:
      if (y != 0)
        {
          // The truncating GMP division matches the built-in one used for small values; a flooring
          // one would give -4 for -7 and 2.
          mpz_tdiv_q(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
          result.setBig(r);
        }
      return;
    case REM:
      if (y != 0)
        {
          mpz_tdiv_r(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
          result.setBig(r);
        }
      return;
    case POWER:
      {
        if (y < 0)
          return;
        // Such a power is never computed by multiplication. Bases 0 and 1 give themselves, -1
        // gives its sign by the parity of the exponent, and other bases decline without a warning.
        if (y > MAX_EXPONENT)
          {
            // Only the bases whose powers stay small.
            if (x == 0 || x == 1)
              result.setBig(r = x);
            else if (x == -1)
              result.set(std::int64_t(mpz_odd_p(y.get_mpz_t()) ? -1 : 1));
            return;
          }
        unsigned long e = y.get_ui();
        // The bits of the base times the exponent bound the size from above: 3^5 is estimated at 2
        // * 5 = 10 bits and 243 has 8. Bases 0, 1 and -1 are exempt because their powers do not
        // grow, though the estimate would.
        if (abs(x) > 1 && !resultSizeAllowed(this, sizeProduct(bitsOf(x), e)))
          return;
        mpz_pow_ui(r.get_mpz_t(), x.get_mpz_t(), e);
        result.setBig(r);
        return;
      }
    case GCD:
      if (gcdSizeAllowed(this, std::min(bitsOf(x), bitsOf(y))))
        {
          mpz_gcd(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
          result.setBig(r);
        }
      return;
    case LCM:
      // The lcm is no longer than the product, which gives the first bound; the second keeps the
      // operands within the limit set for gcd. If the first fails, the second is not tried, so
      // there is one warning.
      if (resultSizeAllowed(this, bitsOf(x) + bitsOf(y)) && gcdSizeAllowed(this, std::min(bitsOf(x), bitsOf(y))))
        {
          mpz_lcm(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
          result.setBig(r);
        }
      return;
    case AND:
      result.setBig(r = x & y);
      return;
    case OR:
      result.setBig(r = x | y);
      return;
    case XOR:
      result.setBig(r = x ^ y);
      return;
    case LEFT_SHIFT:
      {
        if (y < 0)
          return;
        if (y > MAX_EXPONENT)
          {
            // Zero shifted by any count is still zero, so it alone gets a result beyond the
            // largest exponent.
            if (x == 0)
              result.setBig(r = x);
            return;
          }
        unsigned long count = y.get_ui();
        // A zero operand skips the check, since the estimate of one bit plus the count could
        // refuse a result that is just 0.
        if (x != 0 && !resultSizeAllowed(this, bitsOf(x) + count))
          return;
        mpz_mul_2exp(r.get_mpz_t(), x.get_mpz_t(), count);
        result.setBig(r);
        return;
      }
    case RIGHT_SHIFT:
      {
        if (y < 0)
          return;
        // A count of 2^32 or more is taken in steps, stopping as soon as
        // nothing but the sign is left.
        r = x;
        mpz_class count = y;
        // With a count of 2^32 + 4, one step of 2^32 - 1 bits leaves 5 for the final shift.
        while (count > SHIFT_STEP)
          {
            mpz_fdiv_q_2exp(r.get_mpz_t(), r.get_mpz_t(), SHIFT_STEP);
            count -= SHIFT_STEP;
            // Flooring shifts leave 0 and -1 unchanged, so further steps would do nothing;
            // stopping here keeps a huge count from looping for long.
            if (r == 0 || r == -1)
              {
                result.setBig(r);
                return;
              }
          }
        mpz_fdiv_q_2exp(r.get_mpz_t(), r.get_mpz_t(), count.get_ui());
        result.setBig(r);
        return;
      }
    case LESS:
      result.truth(x < y);
      return;
    case LESS_EQUAL:
      result.truth(x <= y);
      return;
    case GREATER:
      result.truth(x > y);
      return;
    case GREATER_EQUAL:
      result.truth(x >= y);
      return;
    case DIVIDES:
      if (x != 0)
        result.truth(mpz_divisible_p(y.get_mpz_t(), x.get_mpz_t()) != 0);
      return;
    }
}

// Builds nothing until the hooks it needs are known to be there. A missing truth term or minus
// hook gives DECLINED, so the subject is left as it was for the equations.
NumberOpSymbol::Outcome
NumberOpSymbol::applyResult(DagNode* subject, RewritingContext& context, Result& result)
{
  switch (result.kind)
    {
    case Result::DECLINED:
      break;
    case Result::TRUE_VALUE:
    case Result::FALSE_VALUE:
      {
        CachedDag& truth = result.kind == Result::TRUE_VALUE ? trueTerm : falseTerm;
        if (truth.getTerm() == nullptr)
          break;
        return outcome(builtInReplace(subject, context, truth.getDag()));
      }
    case Result::SMALL:
      if (!hooks.canMake(result.small < 0))
        break;
      return outcome(hooks.rewriteToInteger(subject, context, result.small));
    case Result::BIG:
      if (!hooks.canMake(result.big < 0))
        break;
      return outcome(hooks.rewriteToInteger(subject, context, std::move(result.big)));
    }
  return Outcome::DECLINED;
}

bool
NumberOpSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  int arity = getArity();
  DagNode** args = static_cast<FreeDagNode*>(subject)->argumentArray(arity);
  // The arguments are reduced first, since only a reduced argument shows whether it is a number.
  for (int i = 0; i < arity; ++i)
    reduceArgument(args[i], context);
  // The arity limit also keeps the three-element arrays below in range.
  if (hooks.ready() && arity >= 1 && arity <= 3 && operation != -1)
    {
      std::int64_t small[3];
      bool allSmall = true;
      bool allNumbers = true;
      for (int i = 0; i < arity; ++i)
        {
          if (!hooks.smallIntegerOfDag(args[i], small[i]))
            {
              // Failing the small test means either a large number or no number at all. One
              // argument that is not a number, such as a variable, rules out computing.
              if (!hooks.isBigNumber(args[i]))
                {
                  allNumbers = false;
                  break;
                }
              allSmall = false;
            }
        }
      if (allNumbers)
        {
          Result result;
          // The order matters: if an operand is large, its entry in small was never set, and
          // computeSmall must not run.
          if (!allSmall || !computeSmall(small, result))
            {
              // Big operands are read in place.
              mpz_class scratch[3];
              // Each operand needs a scratch of its own, because the pointers taken here may point
              // to it until computeBig returns.
              const mpz_class* values[3];
              for (int i = 0; i < arity; ++i)
                values[i] = &hooks.valueOf(args[i], scratch[i]);
              computeBig(values, result);
            }
          Outcome o = applyResult(subject, context, result);
          // Once a result has been applied, its outcome is final, even if no rewrite took place;
          // the equations are tried only after a refusal.
          if (o != Outcome::DECLINED)
            return o == Outcome::REWRITTEN;
        }
    }
  // Reached when an operand is not a number, a hook is missing or the operation declined, as for a
  // division by zero, so equations can still define those cases.
  return FreeSymbol::eqRewrite(subject, context);
}
