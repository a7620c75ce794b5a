// Folding the number arguments of associative-commutative number
// operators.
#include "builtins/ACU_NumberOpSymbol.hh"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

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

// attachIdHook turns down a word whose code is not in this table, and listIdHooks gets the word
// back from the code; both take a nullptr from operationWord to mean no such operation.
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
// The bound is symmetric and leaves a spare bit, so a running value within it can be negated
// without overflow.
constexpr std::int64_t SMALL_LIMIT = std::int64_t(1) << 62;

bool
fits(std::int64_t v)
{
  return v > -SMALL_LIMIT && v < SMALL_LIMIT;
}

// Combines v with multiplicity m into the machine integer `running`; false,
// leaving `running` as it was, when the result would not fit (the caller
// goes on in GMP).
bool
combineSmall(int operation, std::int64_t& running, std::int64_t v, int m)
{
  // The work is done on a copy: an overflowing step leaves a wrapped value in r, while `running`
  // must keep the old one so that the step can be repeated in GMP.
  std::int64_t r = running;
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
    // 0, 1 and -1 are settled apart from the loop because their powers fit whatever the
    // multiplicity; for -1 only its parity counts.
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
          // Checked at each factor: r = 3, v = -2 and m = 3 go through -6 and 12 to -24.
          for (int i = 0; i < m; ++i)
            {
              if (__builtin_mul_overflow(r, v, &r) || !fits(r))
                return false;
            }
        }
      break;
    // Repeating an operand changes nothing for and, or, gcd, lcm, min and max, so m is ignored
    // there; under xor equal pairs cancel and only an odd m counts.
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
        // Zero is taken out first: it makes the lcm 0, and with both operands 0 the gcd g would be
        // 0 and the division below would fail.
        if (r == 0 || v == 0)
          {
            r = 0;
            break;
          }
        std::int64_t g = std::gcd(r, v);
        std::int64_t a = r < 0 ? -r : r;
        std::int64_t b = v < 0 ? -v : v;
        // Dividing before multiplying keeps the product no larger than the lcm itself: r = -4 and
        // v = 6 give g = 2 and 4 / 2 * 6 = 12.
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
  // The overflow checks above only guard the 64-bit range; a sum of exactly 2^62 passes them but
  // is refused here.
  if (!fits(r))
    return false;
  running = r;
  return true;
}

}  // namespace

// The running value of a fold: a machine integer while it and every value
// combined so far fit (magnitudes below 2^62), GMP from the first value or
// result that does not. Big values are read in place, and a big first
// value is only referred to until a second one comes, so that each step
// writes its result straight into the accumulator.
class ACU_NumberOpSymbol::Accumulator
{
public:
  Accumulator(int operation, const Symbol* symbol) : operation(operation), symbol(symbol) {}

  // Combine a value with multiplicity m (the first value starts the
  // fold); false when the result would be too big.
  bool combine(std::int64_t v, int m);
  // `v` must live until the fold is over.
  bool combine(const mpz_class& v, int m);

  bool isNegative() const { return big ? current() < 0 : small < 0; }
  bool
  rewrite(DagNode* subject, RewritingContext& context, const NumberHooks& hooks)
  {
    if (!big)
      return hooks.rewriteToInteger(subject, context, small);
    settle();
    return hooks.rewriteToInteger(subject, context, std::move(value));
  }
  DagNode*
  makeDag(const NumberHooks& hooks)
  {
    if (!big)
      value = static_cast<long>(small);
    settle();
    return hooks.makeIntegerDag(value);
  }

private:
  const mpz_class& current() const { return pending != nullptr ? *pending : value; }
  void
  settle()
  {
    if (pending != nullptr)
      {
        value = *pending;
        pending = nullptr;
      }
  }
  bool combineBig(const mpz_class& v, int m);

  const int operation;
  const Symbol* const symbol;
  // Tells an empty fold from one whose value is 0, so that min and max need no neutral element to
  // start from.
  bool started = false;
  bool big = false;
  std::int64_t small = 0;
  // The big first value, not yet copied.
  const mpz_class* pending = nullptr;
  mpz_class value;
  // A machine value combined with a big accumulator.
  mpz_class scratch;
};

bool
ACU_NumberOpSymbol::Accumulator::combine(std::int64_t v, int m)
{
  // The first value uses up one of its m occurrences and the rest are combined with it: 5 three
  // times under a sum starts at 5 and then adds 5 * 2.
  if (!started)
    {
      started = true;
      small = v;
      if (--m == 0)
        return true;
    }
  if (!big)
    {
      if (combineSmall(operation, small, v, m))
        return true;
      // combineSmall left `small` untouched, so the same step is repeated from there in GMP with
      // nothing counted twice.
      value = static_cast<long>(small);
      big = true;
    }
  scratch = static_cast<long>(v);
  return combineBig(scratch, m);
}

bool
ACU_NumberOpSymbol::Accumulator::combine(const mpz_class& v, int m)
{
  if (!started)
    {
      started = true;
      big = true;
      // Only the address is kept, hence the demand on the life of `v`. With more occurrences left,
      // combineBig reads it as both operands and writes the result to `value`.
      pending = &v;
      if (--m == 0)
        return true;
    }
  else if (!big)
    {
      value = static_cast<long>(small);
      big = true;
    }
  return combineBig(v, m);
}

// The accumulator is current(); every operation writes into `value`.
bool
ACU_NumberOpSymbol::Accumulator::combineBig(const mpz_class& v, int m)
{
  mpz_ptr out = value.get_mpz_t();
  // This is either *pending or `value` itself; GMP allows the output to be one of the inputs, so
  // no temporary is needed.
  mpz_srcptr a = current().get_mpz_t();
  mpz_srcptr b = v.get_mpz_t();
  switch (operation)
    {
    case PLUS:
      if (m == 1)
        mpz_add(out, a, b);
      else
        {
          // mpz_addmul_ui adds to what `out` already holds, so a first value that is only referred
          // to must be copied in before.
          settle();
          mpz_addmul_ui(out, b, static_cast<unsigned long>(m));
        }
      break;
    case TIMES:
      {
        if (current() == 0 || v == 1)
          {
            settle();
            break;
          }
        // An even number of -1 factors leaves the accumulator as it is; an odd number goes on to
        // the multiplication, where it flips the sign.
        if (v == 0 || (v == -1 && m % 2 == 0))
          {
            if (v == 0)
              value = 0;
            else
              settle();
            break;
          }
        // The limit is tested on bit counts before the power is computed, so a huge power is
        // refused without being built; -1 is exempt because it adds no length.
        if (v != -1 && !NumberOpSymbol::resultSizeAllowed(
                           symbol, NumberOpSymbol::sizeSum(bitsOf(current()), NumberOpSymbol::sizeProduct(bitsOf(v), m))))
          return false;
        if (m == 1)
          mpz_mul(out, a, b);
        else
          {
            mpz_class power;
            mpz_pow_ui(power.get_mpz_t(), b, static_cast<unsigned long>(m));
            mpz_mul(out, a, power.get_mpz_t());
          }
        break;
      }
    case AND:
      mpz_and(out, a, b);
      break;
    case OR:
      mpz_ior(out, a, b);
      break;
    case XOR:
      if (m & 1)
        mpz_xor(out, a, b);
      else
        settle();
      break;
    case GCD:
      if (!NumberOpSymbol::gcdSizeAllowed(symbol, std::min(bitsOf(current()), bitsOf(v))))
        return false;
      mpz_gcd(out, a, b);
      break;
    case LCM:
      if (!NumberOpSymbol::resultSizeAllowed(symbol, bitsOf(current()) + bitsOf(v)) ||
          !NumberOpSymbol::gcdSizeAllowed(symbol, std::min(bitsOf(current()), bitsOf(v))))
        return false;
      mpz_lcm(out, a, b);
      break;
    case MIN:
      if (v < current())
        value = v;
      else
        settle();
      break;
    case MAX:
      if (v > current())
        value = v;
      else
        settle();
      break;
    default:
      return false;
    }
  // From here `value` holds the result and current() must read it. The returns of false skip this,
  // but the caller gives up the whole fold then.
  pending = nullptr;
  return true;
}

// The operation stays -1 until a hook is attached or copied, and until then eqRewrite leaves the
// node to the equations.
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
  bool attached;
  if (hooks.attachOpHook(purpose, op, true, attached))
    return attached;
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

// foldNumbers sorts the arguments by the same two tests; they must agree, or replaceNumbers would
// drop a number or keep one already folded.
bool
ACU_NumberOpSymbol::isNumber(const DagNode* dag) const
{
  std::int64_t unused;
  return hooks.smallIntegerOfDag(dag, unused) || hooks.isBigNumber(dag);
}

// The other arguments keep their order, and the number comes last.
bool
ACU_NumberOpSymbol::replaceNumbers(DagNode* subject, RewritingContext& context, int nrOthers, DagNode* number)
{
  ACU_DagNode* d = static_cast<ACU_DagNode*>(subject);
  int n = d->length();
  Vector<DagNode*> args(0, nrOthers + 1);
  Vector<int> multiplicities(0, nrOthers + 1);
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = d->getArgument(i);
      if (!isNumber(a))
        {
          args.append(a);
          multiplicities.append(d->getMultiplicity(i));
        }
    }
  args.append(number);
  multiplicities.append(1);
  return builtInReplace(subject, context, makeDagNode(args, multiplicities));
}

bool
ACU_NumberOpSymbol::foldNumbers(DagNode* subject, RewritingContext& context, bool& declined)
{
  // Set to false only just before a replacement, so each earlier return hands the node on to the
  // equations.
  declined = true;
  ACU_DagNode* d = ACU_BaseDagNode::ensureArrayForm(subject);
  int n = d->length();
  // The common case first: every number fits a machine integer, and so do
  // the results on the way.
  std::int64_t running = 0;
  int nrNumbers = 0;
  int nrOthers = 0;
  bool machine = true;
  for (int i = 0; i < n && machine; ++i)
    {
      const DagNode* a = d->getArgument(i);
      std::int64_t v;
      if (!hooks.smallIntegerOfDag(a, v))
        {
          // A number too big for the machine ends this pass; counting it among the others does no
          // harm, as both counts start again below.
          machine = !hooks.isBigNumber(a);
          ++nrOthers;
          continue;
        }
      int m = d->getMultiplicity(i);
      if (nrNumbers == 0)
        {
          running = v;
          // The first value already stands for one occurrence. A sum of 5 twice, 7 and x runs
          // through 5, 10 and 17, with nrNumbers 3 and nrOthers 1.
          machine = m == 1 || combineSmall(operation, running, v, m - 1);
        }
      else
        machine = combineSmall(operation, running, v, m);
      nrNumbers += m;
    }
  if (machine)
    {
      // A single number has nothing to fold with; without this test x + 17 would be replaced by an
      // equal node again and again.
      if (nrNumbers < 2 || !hooks.canMake(running < 0))
        return false;
      declined = false;
      if (nrOthers == 0)
        return hooks.rewriteToInteger(subject, context, running);
      return replaceNumbers(subject, context, nrOthers, hooks.makeIntegerDag(mpz_class(static_cast<long>(running))));
    }
  // Again, in GMP where needed; big values are read in place, or computed
  // into these (one per argument).
  Accumulator accumulator(operation, this);
  Vector<mpz_class> scratch;
  nrNumbers = 0;
  nrOthers = 0;
  for (int i = 0; i < n; ++i)
    {
      const DagNode* a = d->getArgument(i);
      int m = d->getMultiplicity(i);
      std::int64_t v;
      if (hooks.smallIntegerOfDag(a, v))
        {
          // The combination was refused, and `declined` is still true, so the node stays whole for
          // the equations.
          if (!accumulator.combine(v, m))
            return false;
        }
      else if (hooks.isBigNumber(a))
        {
          // Sized once, at the first big number, and not again: the accumulator may hold the
          // address of an element, which a later resize could move.
          if (scratch.empty())
            scratch.resize(n);
          if (!accumulator.combine(hooks.valueOf(a, scratch[i]), m))
            return false;
        }
      else
        {
          ++nrOthers;
          continue;
        }
      nrNumbers += m;
    }
  if (nrNumbers < 2 || !hooks.canMake(accumulator.isNegative()))
    return false;
  declined = false;
  if (nrOthers == 0)
    return accumulator.rewrite(subject, context, hooks);
  return replaceNumbers(subject, context, nrOthers, accumulator.makeDag(hooks));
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
      // Only a declined fold goes on to the operator's equations; otherwise the answer of the
      // replacement is passed up as it is.
      if (!declined)
        return rewritten;
    }
  return ACU_Symbol::eqRewrite(subject, context);
}
