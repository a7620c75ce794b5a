// The successor and minus hooks of the number built-ins.
#include "builtins/NumberHooks.hh"

#include <cstring>
#include <utility>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/MinusSymbol.hh"
#include "builtins/SuccSymbol.hh"
#include "builtins/SymbolHooks.hh"
#include "core/SymbolMap.hh"
#include "theories/free/FreeDagNode.hh"

// Gives number built-ins one way to attach the successor and minus symbols, and to turn dags into
// integers and back. A caller checks ready before reading and canMake before building, since
// valueOf, makeIntegerDag and rewriteToInteger use the hooks unchecked. Reading has a fast path on
// 64-bit values and a GMP path for the numbers isBigNumber accepts. Negatives are read and built
// through the minus symbol, which uses its own successor hook.
bool
NumberHooks::attachOpHook(const char* purpose, Symbol* op, bool takesMinus, bool& attached)
{
  if (std::strcmp(purpose, "succSymbol") == 0)
    {
      attached = attachSymbol(succSymbol, op);
      return true;
    }
  if (takesMinus && std::strcmp(purpose, "minusSymbol") == 0)
    {
      attached = attachSymbol(minusSymbol, op);
      // Must follow each change of minusSymbol, because smallIntegerOfDag and valueOf recognise a
      // minus by this copy.
      minusTopSymbol = minusSymbol;
      return true;
    }
  return false;
}

void
NumberHooks::copy(const NumberHooks& original, SymbolMap* map)
{
  copySymbol(succSymbol, original.succSymbol, map);
  copySymbol(minusSymbol, original.minusSymbol, map);
  minusTopSymbol = minusSymbol;
}

void
NumberHooks::list(Vector<const char*>& purposes, Vector<Symbol*>& symbols) const
{
  if (succSymbol != nullptr)
    {
      purposes.append("succSymbol");
      symbols.append(succSymbol);
    }
  if (minusSymbol != nullptr)
    {
      purposes.append("minusSymbol");
      symbols.append(minusSymbol);
    }
}

bool
NumberHooks::attachOperation(int& code, const Vector<const char*>& data)
{
  if (data.length() != 1)
    return false;
  int c = operationCode(data[0]);
  if (c == -1)
    return false;
  if (code == -1)
    code = c;
  return code == c;
}

bool
NumberHooks::ready() const
{
  return succSymbol != nullptr && succSymbol->hasZero();
}

// A non-negative result is accepted without looking at the successor, so ready must have been
// checked already. The minus is asked for its own hooks because makeNegativeDag builds the
// magnitude with them.
bool
NumberHooks::canMake(bool negative) const
{
  return !negative || (minusSymbol != nullptr && minusSymbol->getHooks().ready());
}

bool
NumberHooks::integerOfDag(const DagNode* dag, mpz_class& value) const
{
  if (succSymbol == nullptr)
    return false;
  if (minusSymbol != nullptr && dag->symbol() == minusSymbol)
    {
      // A minus above anything but a non-zero natural, such as -(0), is an unevaluated operation
      // and not a number.
      if (!minusSymbol->isNegativeDag(dag))
        return false;
      minusSymbol->negativeOfDag(dag, value);
      return true;
    }
  if (!succSymbol->isNaturalDag(dag))
    return false;
  mpz_class scratch;
  const mpz_class& n = succSymbol->naturalOfDag(dag, scratch);
  // The value may be the node's own integer, so it is copied out.
  if (&n != &value)
    value = n;
  return true;
}

// The caller must have seen the minus on top, since the dag is cast without a test. Requiring the
// successor below it turns -(0) away.
bool
NumberHooks::smallNegativeOfDag(const DagNode* dag, std::int64_t& value) const
{
  const DagNode* argument = static_cast<const FreeDagNode*>(dag)->getArgument(0);
  const SuccSymbol* succ = minusSymbol->getHooks().getSuccSymbol();
  std::uint64_t n;
  if (succ == nullptr || argument->symbol() != succ || !succ->smallNaturalOfDag(argument, n))
    return false;
  value = -static_cast<std::int64_t>(n);
  return true;
}

const mpz_class&
NumberHooks::valueOf(const DagNode* dag, mpz_class& scratch) const
{
  if (dag->symbol() == minusTopSymbol)
    return minusSymbol->negativeOfDag(dag, scratch);
  return succSymbol->naturalOfDag(dag, scratch);
}

bool
NumberHooks::isBigNumber(const DagNode* dag) const
{
  if (succSymbol == nullptr)
    return false;
  const SuccSymbol* succ = succSymbol;
  if (minusSymbol != nullptr && dag->symbol() == minusSymbol)
    {
      dag = static_cast<const FreeDagNode*>(dag)->getArgument(0);
      succ = minusSymbol->getHooks().getSuccSymbol();
    }
  // The symbol is compared before the cast, which holds only for a node of the successor.
  return succ != nullptr && dag->symbol() == succ && succ->isNaturalDag(dag) &&
         !static_cast<const S_DagNode*>(dag)->hasSmallCount();
}

DagNode*
NumberHooks::makeIntegerDag(const mpz_class& value) const
{
  return value < 0 ? minusSymbol->makeNegativeDag(value) : succSymbol->makeNaturalDag(value);
}

bool
NumberHooks::rewriteToInteger(DagNode* subject, RewritingContext& context, mpz_class&& value) const
{
  // Zero takes the natural branch, so it needs no minus hook.
  if (value >= 0)
    return succSymbol->rewriteToNatural(subject, context, std::move(value));
  return builtInReplace(subject, context, minusSymbol->makeNegativeDag(value));
}

bool
NumberHooks::rewriteToInteger(DagNode* subject, RewritingContext& context, std::int64_t value) const
{
  if (value >= 0)
    return succSymbol->rewriteToNatural(subject, context, static_cast<std::uint64_t>(value));
  return builtInReplace(subject, context, minusSymbol->makeNegativeDag(value));
}
