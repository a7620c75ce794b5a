// Float operators: hooks, the power rules and evaluation.
#include "builtins/FloatOpSymbol.hh"

#include <cmath>
#include <cstring>
#include <utility>

#include <gmpxx.h>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/DivisionSymbol.hh"
#include "builtins/FloatDagNode.hh"
#include "builtins/FloatSymbol.hh"
#include "builtins/MinusSymbol.hh"
#include "builtins/SuccSymbol.hh"
#include "builtins/SymbolHooks.hh"
#include "builtins/TermHooks.hh"
#include "core/RewritingContext.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// Evaluates operators on doubles as built-in steps and leaves whatever it cannot evaluate to the
// operator's own equations. eqRewrite reduces the arguments, unpacks them and hands them to
// compute, whose Kind says which replacement to build: a float through floatSymbol, one of the two
// truth terms, or an exact number through rewriteToExact. The hook methods fill the state these
// steps read: the operation code, which is -1 until an id hook sets it, and the symbols and terms
// of the results. A missing hook or a declined operation ends in FreeSymbol::eqRewrite.
constexpr int MINUS = operationCode("-");
constexpr int ABS = operationCode("abs");
constexpr int FLOOR = operationCode("floor");
constexpr int FLOAT = operationCode("float");
// The two words collide in operationCode, so one stored code stands for both. compute has a single
// case for them, eqRewrite tells them apart by the kind of argument, and listIdHooks by the
// successor hook.
static_assert(FLOOR == FLOAT);
constexpr int CEILING = operationCode("ceiling");
constexpr int SQRT = operationCode("sqrt");
constexpr int EXP = operationCode("exp");
constexpr int LOG = operationCode("log");
constexpr int SIN = operationCode("sin");
constexpr int COS = operationCode("cos");
constexpr int TAN = operationCode("tan");
constexpr int ASIN = operationCode("asin");
constexpr int ACOS = operationCode("acos");
constexpr int ATAN = operationCode("atan");
constexpr int RAT = operationCode("rat");
constexpr int PLUS = operationCode("+");
constexpr int TIMES = operationCode("*");
constexpr int DIVIDE = operationCode("/");
constexpr int REM = operationCode("rem");
constexpr int POWER = operationCode("^");
constexpr int MIN = operationCode("min");
constexpr int MAX = operationCode("max");
constexpr int LESS = operationCode("<");
constexpr int LESS_EQUAL = operationCode("<=");
constexpr int GREATER = operationCode(">");
constexpr int GREATER_EQUAL = operationCode(">=");

// The canonical words in the order they are listed; the shared code of
// "float" and "floor" is listed apart.
constexpr const char* words[] = {"*",   "+",   "-",   "/",       "<",   ">",   "^",   "<=",
                                 ">=",  "max", "rat", "tan",     "abs", "acos", "ceiling", "rem",
                                 "min", "sin", "cos", "log",     "sqrt", "asin", "atan", "exp"};

// Integers of magnitude at most this many are exact doubles whose parity
// the power rules can test.
constexpr double MAX_EXACT_INTEGER = 9007199254740992.0;

// Infinities pass this test, since floor leaves them unchanged, so callers add a magnitude bound.
// NaN fails it.
bool
isInteger(double y)
{
  return std::floor(y) == y;
}

// Meaningful only for integers: 2.5 leaves 0.5 and would count as odd. The remainder takes the
// sign of y, so -3 leaves -1, which is why the test is against zero and not against 1.
bool
isOddInteger(double y)
{
  return std::fmod(y, 2.0) != 0.0;
}
}  // namespace

FloatOpSymbol::FloatOpSymbol(int id, int arity)
  : FreeSymbol(id, arity),
    operation(-1),
    floatSymbol(nullptr),
    divisionSymbol(nullptr)
{
  setReductionKind(ARGUMENTS_THEN_EQREWRITE);
}

//
// Hooks.
//

bool
FloatOpSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "FloatOpSymbol") != 0)
    return FreeSymbol::attachIdHook(purpose, data);
  return NumberHooks::attachOperation(operation, data);
}

bool
FloatOpSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  bool attached;
  // The number hooks get the first try. When they recognise the purpose, attached holds the
  // outcome, which may be a failure and is returned as it is.
  if (hooks.attachOpHook(purpose, op, true, attached))
    return attached;
  if (std::strcmp(purpose, "floatSymbol") == 0)
    return attachSymbol(floatSymbol, op);
  if (std::strcmp(purpose, "divisionSymbol") == 0)
    return attachSymbol(divisionSymbol, op);
  return FreeSymbol::attachOpHook(purpose, op);
}

bool
FloatOpSymbol::attachTermHook(const char* purpose, Term* term)
{
  if (std::strcmp(purpose, "trueTerm") == 0)
    return attachCachedTerm(trueTerm, term);
  if (std::strcmp(purpose, "falseTerm") == 0)
    return attachCachedTerm(falseTerm, term);
  return FreeSymbol::attachTermHook(purpose, term);
}

void
FloatOpSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (FloatOpSymbol* o = dynamic_cast<FloatOpSymbol*>(original))
    {
      // An operation this symbol already has is kept; only an unset one is taken from the
      // original.
      if (operation == -1)
        operation = o->operation;
      hooks.copy(o->hooks, map);
      copySymbol(floatSymbol, o->floatSymbol, map);
      copySymbol(divisionSymbol, o->divisionSymbol, map);
      copyCachedTerm(trueTerm, o->trueTerm, map);
      copyCachedTerm(falseTerm, o->falseTerm, map);
    }
  FreeSymbol::copyHooks(original, map);
}

bool
FloatOpSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("FloatOpSymbol");
  data.expandTo(data.length() + 1);
  Vector<const char*>& d = data[data.length() - 1];
  // The code alone cannot say which word was attached, so the successor hook decides. Either word
  // maps back to the same code.
  if (operation == FLOAT)
    d.append(hooks.getSuccSymbol() != nullptr ? "float" : "floor");
  else
    {
      for (const char* word : words)
        {
          if (operationCode(word) == operation)
            {
              d.append(word);
              break;
            }
        }
    }
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

void
FloatOpSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  listSymbol("floatSymbol", floatSymbol, purposes, symbols);
  listSymbol("succSymbol", hooks.getSuccSymbol(), purposes, symbols);
  listSymbol("minusSymbol", hooks.getMinusSymbol(), purposes, symbols);
  listSymbol("divisionSymbol", divisionSymbol, purposes, symbols);
  FreeSymbol::listOpHooks(purposes, symbols);
}

void
FloatOpSymbol::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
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
FloatOpSymbol::postInterSymbolPass()
{
  prepareCachedTerm(trueTerm);
  prepareCachedTerm(falseTerm);
  FreeSymbol::postInterSymbolPass();
}

void
FloatOpSymbol::reset()
{
  trueTerm.reset();
  falseTerm.reset();
  FreeSymbol::reset();
}

//
// Evaluation.
//

bool
FloatOpSymbol::power(double x, double y, double& result)
{
  // This test has to come first because std::pow can hide a NaN: it returns 1 for a base of 1 or
  // an exponent of 0 even when the other operand is NaN.
  if (std::isnan(x) || std::isnan(y))
    return false;
  if (std::isinf(x))
    {
      // With a base of minus infinity the sign follows the parity of y: exponent 3 gives minus
      // infinity, 2 gives plus infinity, and 0.5 declines. An infinite y passes isInteger but
      // fails the bound, so it declines too.
      if (y == 0.0)
        result = 1.0;
      else if (y < 0.0)
        result = 0.0;
      else if (x > 0.0)
        result = x;
      else if (isInteger(y) && y <= MAX_EXACT_INTEGER)
        result = isOddInteger(y) ? -HUGE_VAL : HUGE_VAL;
      else
        return false;
      return true;
    }
  if (std::isinf(y))
    {
      // The result is the limit of x ^ y where there is one: 2 gives infinity going up and 0 going
      // down, 0.5 the reverse. For x at or below zero only shrinking magnitudes have a limit, so
      // -0.5 going up and -2 going down give 0, while -2 going up, -0.5 going down and -1 either
      // way decline.
      bool up = y > 0.0;
      if (x > 1.0)
        result = up ? HUGE_VAL : 0.0;
      else if (x == 1.0)
        result = 1.0;
      else if (x > 0.0)
        result = up ? 0.0 : HUGE_VAL;
      else if ((up && x <= -1.0) || (!up && x >= -1.0))
        return false;
      else
        result = 0.0;
      return true;
    }
  // std::pow would return an infinity here, which the NaN test below would let through.
  if (x == 0.0 && y < 0.0)
    return false;
  double r = std::pow(x, y);
  if (std::isnan(r))
    return false;
  // A negative base gets past here only with a nonzero result. A result of minus zero needs no
  // care, as the float node stores it as plus zero.
  if (x >= 0.0 || r == 0.0)
    {
      result = r;
      return true;
    }
  // Beyond the bound a negative base declines even where std::pow has an answer: -1 to the power
  // 1e16 is left to the equations. Within it the sign is set from the parity, so -2 cubed gives
  // -8.
  if (isInteger(y) && std::fabs(y) <= MAX_EXACT_INTEGER)
    {
      result = std::copysign(r, isOddInteger(y) ? -1.0 : 1.0);
      return true;
    }
  return false;
}

// Sets r for FLOAT_RESULT and EXACT_RESULT; for the other kinds the caller must not read it. The
// arity is tested before the operation because "-" and "atan" have a meaning for one argument and
// another for two.
FloatOpSymbol::Kind
FloatOpSymbol::compute(const double* a, double& r) const
{
  double x = a[0];
  if (getArity() == 1)
    {
      switch (operation)
        {
        case MINUS:
          r = -x;
          break;
        case ABS:
          r = std::fabs(x);
          break;
        case FLOOR:
          r = std::floor(x);
          break;
        case CEILING:
          r = std::ceil(x);
          break;
        case SQRT:
          r = std::sqrt(x);
          break;
        case EXP:
          r = std::exp(x);
          break;
        case LOG:
          // Zero is not excluded: its logarithm is minus infinity, a legal float of the float
          // sort.
          if (x < 0.0)
            return DECLINED;
          r = std::log(x);
          break;
        case SIN:
          r = std::sin(x);
          break;
        case COS:
          r = std::cos(x);
          break;
        case TAN:
          r = std::tan(x);
          break;
        case ASIN:
          r = std::asin(x);
          break;
        case ACOS:
          r = std::acos(x);
          break;
        case ATAN:
          r = std::atan(x);
          break;
        case RAT:
          // Infinities and NaN have no exact rational, and rewriteToExact feeds the value to a GMP
          // constructor that needs a finite double.
          if (!std::isfinite(x))
            return DECLINED;
          r = x;
          return EXACT_RESULT;
        default:
          return DECLINED;
        }
      // Catches the remaining domain errors in one place, such as the square root of -1, the arc
      // sine of 2 or the sine of infinity.
      return std::isnan(r) ? DECLINED : FLOAT_RESULT;
    }
  double y = a[1];
  switch (operation)
    {
    case PLUS:
      r = x + y;
      break;
    case MINUS:
      r = x - y;
      break;
    case TIMES:
      r = x * y;
      break;
    case DIVIDE:
      // The explicit test is needed because 1.0 / 0.0 is an infinity, not a NaN, and would pass
      // the check at the end.
      if (y == 0.0)
        return DECLINED;
      r = x / y;
      break;
    case REM:
      if (y == 0.0)
        return DECLINED;
      r = std::fmod(x, y);
      break;
    case POWER:
      if (!power(x, y, r))
        return DECLINED;
      break;
    case MIN:
      r = y < x ? y : x;
      break;
    case MAX:
      r = y > x ? y : x;
      break;
    case ATAN:
      // Two infinities are swapped for ones of the same signs, which gives the diagonal of that
      // quadrant: infinity and minus infinity become atan2(1, -1), three quarters of pi.
      if (std::isinf(x) && std::isinf(y))
        {
          x = std::copysign(1.0, x);
          y = std::copysign(1.0, y);
        }
      r = std::atan2(x, y);
      break;
    case LESS:
      return x < y ? TRUE_RESULT : FALSE_RESULT;
    case LESS_EQUAL:
      return x <= y ? TRUE_RESULT : FALSE_RESULT;
    case GREATER:
      return x > y ? TRUE_RESULT : FALSE_RESULT;
    case GREATER_EQUAL:
      return x >= y ? TRUE_RESULT : FALSE_RESULT;
    default:
      return DECLINED;
    }
  return std::isnan(r) ? DECLINED : FLOAT_RESULT;
}

bool
FloatOpSymbol::rewriteToExact(DagNode* subject, RewritingContext& context, double value, bool& stepped)
{
  // The conversion is exact, not the nearest short decimal: 0.75 gives 3/4, but 0.1 gives a
  // fraction whose denominator is a power of two.
  mpq_class q(value);
  q.canonicalize();
  stepped = false;
  // Returning with stepped still false tells eqRewrite that nothing was replaced and the equations
  // may be tried. Once stepped is true, the return value is final, even when it is false.
  if (!hooks.ready() || !hooks.canMake(q < 0))
    return false;
  // Whole values need no division hook, so 3.0 converts where 0.75 would not.
  if (q.get_den() == 1)
    {
      stepped = true;
      return hooks.rewriteToInteger(subject, context, mpz_class(q.get_num()));
    }
  DagNode* r = divisionSymbol == nullptr ? nullptr : divisionSymbol->makeRationalDag(q.get_num(), q.get_den());
  if (r == nullptr)
    return false;
  stepped = true;
  return builtInReplace(subject, context, r);
}

bool
FloatOpSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  int arity = getArity();
  DagNode** args = static_cast<FreeDagNode*>(subject)->argumentArray(arity);
  bool allFloats = floatSymbol != nullptr;
  for (int i = 0; i < arity; ++i)
    {
      // The loop runs to the end even after a non-float, since the equations tried below also want
      // reduced arguments. The symbol is read after the reduction, which may change the argument.
      reduceArgument(args[i], context);
      allFloats = allFloats && args[i]->symbol() == floatSymbol;
    }
  // The array of doubles below has room for two values and compute reads at least one, so other
  // arities go straight to the equations.
  if (operation != -1 && (arity == 1 || arity == 2))
    {
      if (allFloats)
        {
          double a[2];
          for (int i = 0; i < arity; ++i)
            a[i] = static_cast<FloatDagNode*>(args[i])->getValue();
          double r;
          Kind kind = compute(a, r);
          switch (kind)
            {
            case DECLINED:
              break;
            case FLOAT_RESULT:
              return floatSymbol->rewriteToFloat(subject, context, r);
            case TRUE_RESULT:
            case FALSE_RESULT:
              {
                CachedDag& truth = kind == TRUE_RESULT ? trueTerm : falseTerm;
                // The truth terms are optional: with the needed one unset, the comparison falls
                // through to the equations.
                if (truth.getTerm() != nullptr)
                  return builtInReplace(subject, context, truth.getDag());
                break;
              }
            case EXACT_RESULT:
              {
                bool stepped;
                bool rewritten = rewriteToExact(subject, context, r, stepped);
                if (stepped)
                  return rewritten;
                break;
              }
            }
        }
      else if (arity == 1 && operation == FLOAT && floatSymbol != nullptr && hooks.ready())
        {
          // A float argument took the branch above, where the shared code means "floor". What
          // arrives here is converted if it is an integer or, with the division hook, a rational
          // such as 1/2; anything else goes to the equations.
          DagNode* x = args[0];
          mpz_class numerator;
          mpz_class denominator = 1;
          bool exact = hooks.integerOfDag(x, numerator);
          if (!exact && divisionSymbol != nullptr && x->symbol() == divisionSymbol && divisionSymbol->isRationalDag(x))
            {
              divisionSymbol->rationalOfDag(x, numerator, denominator);
              exact = true;
            }
          if (exact)
            {
              // GMP truncates toward zero.
              double value = denominator == 1 ? numerator.get_d() : mpq_class(numerator, denominator).get_d();
              return floatSymbol->rewriteToFloat(subject, context, value);
            }
        }
    }
  return FreeSymbol::eqRewrite(subject, context);
}
