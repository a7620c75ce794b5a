// Folding the number arguments of associative-commutative number
// operators.
#include "builtins/ACU_NumberOpSymbol.hh"

#include <cstring>
#include <numeric>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/MinusSymbol.hh"
#include "builtins/NumberOpSymbol.hh"
#include "builtins/SuccSymbol.hh"
#include "core/RewritingContext.hh"
#include "theories/acu/ACU_DagNode.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

namespace
{
constexpr int PLUS = operationCode("+");
constexpr int TIMES = operationCode("*");
constexpr int AND = operationCode("&");
constexpr int OR = operationCode("|");
constexpr int XOR = operationCode("xor");
constexpr int GCD = operationCode("gcd");
constexpr int LCM = operationCode("lcm");
constexpr int MIN = operationCode("min");
constexpr int MAX = operationCode("max");

struct OperationName
{
  int code;
  const char* word;
};

constexpr OperationName operations[] = {
  {PLUS, "+"}, {TIMES, "*"}, {AND, "&"}, {OR, "|"}, {XOR, "xor"},
  {GCD, "gcd"}, {LCM, "lcm"}, {MIN, "min"}, {MAX, "max"},
};

const char*
operationWord(int code)
{
  for (const OperationName& o : operations)
    {
      if (o.code == code)
        return o.word;
    }
  return nullptr;
}

std::size_t
bitsOf(const mpz_class& value)
{
  return mpz_sizeinbase(value.get_mpz_t(), 2);
}
}  // namespace

// The running value of a fold: a machine integer while it and every value
// combined so far fit (magnitudes below 2^62), GMP from the first value or
// result that does not.
class ACU_NumberOpSymbol::Accumulator
{
public:
  Accumulator(int operation, const Symbol* symbol) : operation(operation), symbol(symbol) {}

  // Combines a value with multiplicity m (the first value starts the
  // fold). False when the result would be too big.
  bool combine(const DagNode* dag, int m, const NumberHooks& hooks);

  bool isNegative() const { return big ? value < 0 : small < 0; }
  bool rewrite(DagNode* subject, RewritingContext& context, const NumberHooks& hooks) const
  {
    return big ? hooks.rewriteToInteger(subject, context, value) : hooks.rewriteToInteger(subject, context, small);
  }
  DagNode* makeDag(const NumberHooks& hooks) const
  {
    return hooks.makeIntegerDag(big ? value : mpz_class(static_cast<long>(small)));
  }

private:
  static constexpr std::int64_t SMALL_LIMIT = std::int64_t(1) << 62;

  static bool fits(std::int64_t v) { return v > -SMALL_LIMIT && v < SMALL_LIMIT; }
  bool combineSmall(std::int64_t v, int m);
  bool combineBig(const mpz_class& v, int m);
  void goBig()
  {
    if (!big)
      {
        value = static_cast<long>(small);
        big = true;
      }
  }

  const int operation;
  const Symbol* const symbol;
  bool started = false;
  bool big = false;
  std::int64_t small = 0;
  mpz_class value;
};

bool
ACU_NumberOpSymbol::Accumulator::combine(const DagNode* dag, int m, const NumberHooks& hooks)
{
  std::int64_t v;
  bool smallValue = hooks.smallIntegerOfDag(dag, v);
  if (!started)
    {
      started = true;
      if (smallValue)
        small = v;
      else
        {
          hooks.integerOfDag(dag, value);
          big = true;
        }
      if (--m == 0)
        return true;
    }
  if (smallValue && !big && combineSmall(v, m))
    return true;
  goBig();
  if (smallValue)
    return combineBig(mpz_class(static_cast<long>(v)), m);
  mpz_class w;
  hooks.integerOfDag(dag, w);
  return combineBig(w, m);
}

// False when the machine integer would overflow: the caller goes on in
// GMP from the unchanged accumulator.
bool
ACU_NumberOpSymbol::Accumulator::combineSmall(std::int64_t v, int m)
{
  std::int64_t r = small;
  switch (operation)
    {
    case PLUS:
      {
        std::int64_t product;
        if (__builtin_mul_overflow(v, static_cast<std::int64_t>(m), &product) ||
            __builtin_add_overflow(r, product, &r))
          return false;
        break;
      }
    case TIMES:
      if (r == 0 || v == 0)
        r = 0;
      else if (v == -1)
        r = (m & 1) ? -r : r;
      else if (v != 1)
        {
          // |v| >= 2: more than 62 factors cannot fit.
          if (m > 62)
            return false;
          for (int i = 0; i < m; ++i)
            {
              if (__builtin_mul_overflow(r, v, &r) || !fits(r))
                return false;
            }
        }
      break;
    case AND:
      r &= v;
      break;
    case OR:
      r |= v;
      break;
    case XOR:
      if (m & 1)
        r ^= v;
      break;
    case GCD:
      r = std::gcd(r, v);
      break;
    case LCM:
      {
        if (r == 0 || v == 0)
          {
            r = 0;
            break;
          }
        std::int64_t g = std::gcd(r, v);
        std::int64_t a = r < 0 ? -r : r;
        std::int64_t b = v < 0 ? -v : v;
        if (__builtin_mul_overflow(a / g, b, &r))
          return false;
        break;
      }
    case MIN:
      r = v < r ? v : r;
      break;
    case MAX:
      r = v > r ? v : r;
      break;
    default:
      return false;
    }
  if (!fits(r))
    return false;
  small = r;
  return true;
}

bool
ACU_NumberOpSymbol::Accumulator::combineBig(const mpz_class& v, int m)
{
  switch (operation)
    {
    case PLUS:
      value += v * m;
      return true;
    case TIMES:
      {
        if (value == 0 || v == 1)
          return true;
        if (v == 0)
          {
            value = 0;
            return true;
          }
        if (v != -1 && !NumberOpSymbol::resultSizeAllowed(symbol, bitsOf(value) + bitsOf(v) * m))
          return false;
        mpz_class power;
        mpz_pow_ui(power.get_mpz_t(), v.get_mpz_t(), static_cast<unsigned long>(m));
        value *= power;
        return true;
      }
    case AND:
      value &= v;
      return true;
    case OR:
      value |= v;
      return true;
    case XOR:
      if (m & 1)
        value ^= v;
      return true;
    case GCD:
      mpz_gcd(value.get_mpz_t(), value.get_mpz_t(), v.get_mpz_t());
      return true;
    case LCM:
      if (!NumberOpSymbol::resultSizeAllowed(symbol, bitsOf(value) + bitsOf(v)))
        return false;
      mpz_lcm(value.get_mpz_t(), value.get_mpz_t(), v.get_mpz_t());
      return true;
    case MIN:
      if (v < value)
        value = v;
      return true;
    case MAX:
      if (v > value)
        value = v;
      return true;
    }
  return false;
}

ACU_NumberOpSymbol::ACU_NumberOpSymbol(int id)
  : ACU_Symbol(id, Vector<int>(), false, nullptr, true),
    operation(-1)
{
}

bool
ACU_NumberOpSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "ACU_NumberOpSymbol") != 0)
    return ACU_Symbol::attachIdHook(purpose, data);
  return data.length() == 1 && operationWord(operationCode(data[0])) != nullptr &&
         NumberHooks::attachOperation(operation, data);
}

bool
ACU_NumberOpSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  switch (hooks.attachOpHook(purpose, op, true))
    {
    case NumberHooks::ATTACHED:
      return true;
    case NumberHooks::REFUSED:
      return false;
    case NumberHooks::NOT_MINE:
      break;
    }
  return ACU_Symbol::attachOpHook(purpose, op);
}

void
ACU_NumberOpSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (ACU_NumberOpSymbol* o = dynamic_cast<ACU_NumberOpSymbol*>(original))
    {
      operation = o->operation;
      hooks.copy(o->hooks, map);
    }
  ACU_Symbol::copyHooks(original, map);
}

bool
ACU_NumberOpSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  if (const char* word = operationWord(operation))
    {
      purposes.append("ACU_NumberOpSymbol");
      data.expandTo(data.length() + 1);
      data[data.length() - 1].append(word);
    }
  ACU_Symbol::listIdHooks(purposes, data);
  return true;
}

void
ACU_NumberOpSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  hooks.list(purposes, symbols);
  ACU_Symbol::listOpHooks(purposes, symbols);
}

bool
ACU_NumberOpSymbol::foldNumbers(DagNode* subject, RewritingContext& context, bool& declined)
{
  declined = true;
  ACU_DagNode* d = ACU_BaseDagNode::ensureArrayForm(subject);
  int n = d->length();
  Accumulator accumulator(operation, this);
  int nrNumbers = 0;
  int nrOthers = 0;
  for (int i = 0; i < n; ++i)
    {
      const DagNode* a = d->getArgument(i);
      std::int64_t unused;
      if (!(hooks.smallIntegerOfDag(a, unused) || hooks.isBigNumber(a)))
        {
          ++nrOthers;
          continue;
        }
      int m = d->getMultiplicity(i);
      if (!accumulator.combine(a, m, hooks))
        return false;
      nrNumbers += m;
    }
  if (nrNumbers < 2 || !hooks.canMake(accumulator.isNegative()))
    return false;
  declined = false;
  if (nrOthers == 0)
    return accumulator.rewrite(subject, context, hooks);
  // The other arguments keep their order, and the number comes last.
  Vector<DagNode*> args(0, nrOthers + 1);
  Vector<int> multiplicities(0, nrOthers + 1);
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = d->getArgument(i);
      std::int64_t unused;
      if (!(hooks.smallIntegerOfDag(a, unused) || hooks.isBigNumber(a)))
        {
          args.append(a);
          multiplicities.append(d->getMultiplicity(i));
        }
    }
  args.append(accumulator.makeDag(hooks));
  multiplicities.append(1);
  return builtInReplace(subject, context, makeDagNode(args, multiplicities));
}

bool
ACU_NumberOpSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  if (reduceArgumentsAndNormalize(subject, context))
    return false;
  if (RewritingContext::traceNeeded && context.traceAbort())
    return false;
  if (operation != -1 && hooks.ready())
    {
      bool declined;
      bool rewritten = foldNumbers(subject, context, declined);
      if (!declined)
        return rewritten;
    }
  return ACU_Symbol::eqRewrite(subject, context);
}
