// The minus of the integers: its hook, and the readers and builders of
// negative integers.
#include "builtins/MinusSymbol.hh"

#include <cstring>

#include "builtins/SuccSymbol.hh"
#include "core/Term.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeTerm.hh"

// Lets one symbol serve both as the negation operator and as the constructor of negative integers.
// Reading takes two steps: isNegativeDag or isNegativeTerm must accept a node before negativeOfDag
// or negativeOfTerm takes it apart unchecked. Both reading and building go through the successor
// in hooks, so without that hook nothing is recognised and the makers answer null. Evaluation is
// left to NumberOpSymbol, for which attachIdHook sets the operation.
MinusSymbol::MinusSymbol(int id)
  : NumberOpSymbol(id, 1)
{
}

bool
MinusSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "MinusSymbol") != 0)
    return NumberOpSymbol::attachIdHook(purpose, data);
  // The hook takes no words of its own: the operation is fixed, and is attached below as if the
  // base class's hook had been given "-".
  if (!data.empty())
    return false;
  Vector<const char*> minus(1);
  minus[0] = "-";
  return NumberOpSymbol::attachIdHook("NumberOpSymbol", minus);
}

bool
MinusSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("MinusSymbol");
  data.expandTo(data.length() + 1);
  // Skips NumberOpSymbol::listIdHooks, which would list the "-" operation a second time under its
  // own purpose.
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

bool
MinusSymbol::isNegativeDag(const DagNode* dag) const
{
  const SuccSymbol* succ = hooks.getSuccSymbol();
  if (succ == nullptr || dag->symbol() != this)
    return false;
  const DagNode* argument = static_cast<const FreeDagNode*>(dag)->getArgument(0);
  // Both tests count: zero is a natural but is not topped by the successor, so -(0) is not a
  // negative integer and is left to compute.
  return argument->symbol() == succ && succ->isNaturalDag(argument);
}

bool
MinusSymbol::isNegativeTerm(const Term* term) const
{
  const SuccSymbol* succ = hooks.getSuccSymbol();
  if (succ == nullptr || term->symbol() != this)
    return false;
  const Term* argument = static_cast<const FreeTerm*>(term)->getArguments()[0];
  return argument->symbol() == succ && succ->isNaturalTerm(argument);
}

const mpz_class&
MinusSymbol::negativeOfDag(const DagNode* dag, mpz_class& value) const
{
  const DagNode* argument = static_cast<const FreeDagNode*>(dag)->getArgument(0);
  mpz_class scratch;
  // The negated number exists nowhere in the dag, so it has to be stored in the caller's value.
  value = -hooks.getSuccSymbol()->naturalOfDag(argument, scratch);
  return value;
}

const mpz_class&
MinusSymbol::negativeOfTerm(const Term* term, mpz_class& value) const
{
  const Term* argument = static_cast<const FreeTerm*>(term)->getArguments()[0];
  value = -hooks.getSuccSymbol()->naturalOfTerm(argument);
  return value;
}

DagNode*
MinusSymbol::makeNegativeDag(const mpz_class& n) const
{
  SuccSymbol* succ = hooks.getSuccSymbol();
  if (succ == nullptr || !succ->hasZero())
    return nullptr;
  mpz_class magnitude = -n;
  FreeDagNode* d = new FreeDagNode(const_cast<MinusSymbol*>(this));
  d->argumentArray(1)[0] = succ->makeNaturalDag(magnitude);
  return d;
}

DagNode*
MinusSymbol::makeNegativeDag(std::int64_t n) const
{
  SuccSymbol* succ = hooks.getSuccSymbol();
  if (succ == nullptr || !succ->hasZero())
    return nullptr;
  FreeDagNode* d = new FreeDagNode(const_cast<MinusSymbol*>(this));
  d->argumentArray(1)[0] = succ->makeNaturalDag(static_cast<std::uint64_t>(-n));
  return d;
}

Term*
MinusSymbol::makeIntegerTerm(const mpz_class& n)
{
  SuccSymbol* succ = hooks.getSuccSymbol();
  if (succ == nullptr)
    return nullptr;
  if (n >= 0)
    return succ->makeNaturalTerm(n);
  Term* magnitude = succ->makeNaturalTerm(-n);
  // Without the successor's zero there is no magnitude, and so no term.
  if (magnitude == nullptr)
    return nullptr;
  Vector<Term*> args(1);
  args[0] = magnitude;
  return createTerm(args);
}
