// Rational numbers: hooks, recognisers, builders and normalisation.
#include "builtins/DivisionSymbol.hh"

#include <cstring>
#include <utility>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/MinusSymbol.hh"
#include "builtins/SuccSymbol.hh"
#include "core/RewritingContext.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeTerm.hh"

// Recognises, reads, builds and normalises fractions whose integers come from the number hooks.
// The recognisers set the precondition for the readers, which cast without checking; eqRewrite
// follows that order, testing the reduced subject before it extracts the two numbers. It then
// cancels the common factor and either finishes with an integer or passes the fraction on to the
// free theory's equations. The reduction kind announces that arguments are evaluated ahead of
// eqRewrite.
DivisionSymbol::DivisionSymbol(int id)
  : FreeSymbol(id, 2)
{
  setReductionKind(ARGUMENTS_THEN_EQREWRITE);
}

bool
DivisionSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "DivisionSymbol") == 0)
    return data.empty();
  return FreeSymbol::attachIdHook(purpose, data);
}

bool
DivisionSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  bool attached;
  if (hooks.attachOpHook(purpose, op, true, attached))
    return attached;
  return FreeSymbol::attachOpHook(purpose, op);
}

void
DivisionSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (DivisionSymbol* o = dynamic_cast<DivisionSymbol*>(original))
    hooks.copy(o->hooks, map);
  FreeSymbol::copyHooks(original, map);
}

bool
DivisionSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("DivisionSymbol");
  data.expandTo(data.length() + 1);
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

void
DivisionSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  hooks.list(purposes, symbols);
  FreeSymbol::listOpHooks(purposes, symbols);
}

bool
DivisionSymbol::isNonZeroIntegerDag(const DagNode* dag) const
{
  SuccSymbol* succ = hooks.getSuccSymbol();
  if (dag->symbol() == succ)
    return succ->isNaturalDag(dag);
  MinusSymbol* minus = hooks.getMinusSymbol();
  // The minus hook may be absent when only naturals are set up, in which case no negative
  // numerator is recognised.
  return minus != nullptr && dag->symbol() == minus && minus->isNegativeDag(dag);
}

bool
DivisionSymbol::isRationalDag(const DagNode* dag) const
{
  SuccSymbol* succ = hooks.getSuccSymbol();
  if (succ == nullptr || dag->symbol() != this)
    return false;
  const FreeDagNode* d = static_cast<const FreeDagNode*>(dag);
  const DagNode* denominator = d->getArgument(1);
  // A successor on top rules out zero, so both numbers are non-zero for the callers: 3/4 and -3/4
  // qualify, while 3/0 and 0/4 do not.
  return denominator->symbol() == succ && succ->isNaturalDag(denominator) && isNonZeroIntegerDag(d->getArgument(0));
}

bool
DivisionSymbol::isRationalTerm(const Term* term) const
{
  SuccSymbol* succ = hooks.getSuccSymbol();
  if (succ == nullptr || term->symbol() != this)
    return false;
  const Vector<Term*>& args = static_cast<const FreeTerm*>(term)->getArguments();
  if (args[1]->symbol() != succ || !succ->isNaturalTerm(args[1]))
    return false;
  const Term* numerator = args[0];
  if (numerator->symbol() == succ)
    return succ->isNaturalTerm(numerator);
  MinusSymbol* minus = hooks.getMinusSymbol();
  return minus != nullptr && numerator->symbol() == minus && minus->isNegativeTerm(numerator);
}

// The dag must already have passed isRationalDag, since neither its symbol nor its arguments are
// checked here. The answer refers to the caller's own denominator variable and lives only as long
// as that does.
const mpz_class&
DivisionSymbol::rationalOfDag(const DagNode* dag, mpz_class& numerator, mpz_class& denominator) const
{
  const FreeDagNode* d = static_cast<const FreeDagNode*>(dag);
  hooks.integerOfDag(d->getArgument(0), numerator);
  hooks.integerOfDag(d->getArgument(1), denominator);
  return denominator;
}

const mpz_class&
DivisionSymbol::rationalOfTerm(const Term* term, mpz_class& numerator, mpz_class& denominator) const
{
  const Vector<Term*>& args = static_cast<const FreeTerm*>(term)->getArguments();
  SuccSymbol* succ = hooks.getSuccSymbol();
  // A recognised numerator has either the successor or the minus on top, so the other branch can
  // use the minus hook without a null test.
  if (args[0]->symbol() == succ)
    numerator = succ->naturalOfTerm(args[0]);
  else
    hooks.getMinusSymbol()->negativeOfTerm(args[0], numerator);
  denominator = succ->naturalOfTerm(args[1]);
  return denominator;
}

DagNode*
DivisionSymbol::makeRationalDag(const mpz_class& numerator, const mpz_class& denominator)
{
  // The sign is passed on because a negative numerator needs more from the hooks than a natural
  // does.
  if (!hooks.ready() || !hooks.canMake(numerator < 0))
    return nullptr;
  DagNode* n = hooks.makeIntegerDag(numerator);
  // The integer stands alone here: 7/1 gives 7 and 0/5 gives 0, while 6/4 is kept as 6/4 for
  // eqRewrite to reduce.
  if (denominator == 1 || numerator == 0)
    return n;
  Vector<DagNode*> args(2);
  args[0] = n;
  args[1] = hooks.getSuccSymbol()->makeNaturalDag(denominator);
  return createDagNode(args);
}

Term*
DivisionSymbol::makeRationalTerm(const mpz_class& numerator, const mpz_class& denominator)
{
  SuccSymbol* succ = hooks.getSuccSymbol();
  // The sign belongs to the numerator, so a negative denominator is refused before any term is
  // built.
  if (succ == nullptr || denominator < 0)
    return nullptr;
  Term* n;
  if (numerator >= 0)
    n = succ->makeNaturalTerm(numerator);
  else
    {
      MinusSymbol* minus = hooks.getMinusSymbol();
      n = minus == nullptr ? nullptr : minus->makeIntegerTerm(numerator);
    }
  if (n == nullptr)
    return nullptr;
  Term* d = succ->makeNaturalTerm(denominator);
  if (d == nullptr)
    {
      // No larger term owns the numerator yet, so it must be destroyed here or it would leak.
      n->deepSelfDestruct();
      return nullptr;
    }
  Vector<Term*> args(2);
  args[0] = n;
  args[1] = d;
  return createTerm(args);
}

bool
DivisionSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  FreeDagNode* d = static_cast<FreeDagNode*>(subject);
  reduceArgument(d->getArgument(0), context);
  reduceArgument(d->getArgument(1), context);
  // The shape is tested only after both arguments are reduced, since an argument may become a
  // number through its own evaluation.
  if (hooks.ready() && isRationalDag(subject))
    {
      DagNode* numeratorDag = d->getArgument(0);
      mpz_class numerator;
      mpz_class denominator;
      rationalOfDag(subject, numerator, denominator);
      // The numerator's dag is already the result, so no new integer is built: 5/1 becomes the
      // existing 5.
      if (denominator == 1)
        return builtInReplace(subject, context, numeratorDag);
      mpz_class g;
      // The gcd is positive even for a negative numerator, so dividing by it keeps the sign where
      // it was.
      mpz_gcd(g.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
      if (g > 1)
        {
          // The denominator divides the numerator, as in 6/3 with g = 3, so the result is the
          // integer 2 and no fraction is left for the equations.
          if (g == denominator)
            {
              mpz_class quotient;
              mpz_divexact(quotient.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
              return hooks.rewriteToInteger(subject, context, std::move(quotient));
            }
          // Both divisions are exact because g divides each number: -6/4 with g = 2 becomes -3/2.
          mpz_divexact(numerator.get_mpz_t(), numerator.get_mpz_t(), g.get_mpz_t());
          mpz_divexact(denominator.get_mpz_t(), denominator.get_mpz_t(), g.get_mpz_t());
          // The lowest terms are a fraction again (the denominator is not
          // 1), on which the equations are tried within the same step.
          builtInReplace(subject, context, makeRationalDag(numerator, denominator));
        }
    }
  return FreeSymbol::eqRewrite(subject, context);
}
