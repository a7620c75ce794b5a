// S terms: copying, folding, orders, the statement analyses and the
// compilation of patterns and right-hand sides.
#include "theories/s/S_Term.hh"

#include "core/memory/HashMixing.hh"
#include "core/RhsBuilder.hh"
#include "core/SymbolMap.hh"
#include "core/TermBag.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/s/S_DagNode.hh"
#include "theories/s/S_LhsAutomaton.hh"
#include "theories/s/S_RhsAutomaton.hh"
#include "theories/s/S_Symbol.hh"

// Holds a tower of one unary operator as a count over an argument, so most of the work here
// handles the count as a single number and recurses once into the argument. normalize folds
// directly nested towers and sets the hash, and the comparisons rely on that folded form.
// computeGroundOutFlags picks the abstraction index that compileLhs passes to the matching
// automaton, so it has to run first. Right-hand sides build the argument before the tower, which
// then takes one automaton whatever the count.
S_Term::S_Term(S_Symbol* symbol, const mpz_class& count, Term* argument)
  : Term(symbol),
    count(count),
    argument(argument),
    abstractionIndex(-1)
{
}

S_Term::S_Term(const S_Term& original, S_Symbol* symbol, SymbolMap* translator)
  : Term(symbol),
    count(original.count),
    argument(original.argument->deepCopy(translator)),
    abstractionIndex(-1)
{
  argument->setLineNumber(original.argument->getLineNumber());
}

S_Symbol*
S_Term::symbol() const
{
  return static_cast<S_Symbol*>(Term::symbol());
}

RawArgumentIterator*
S_Term::arguments() const
{
  return new S_ArgumentIterator(argument);
}

void
S_Term::deepSelfDestruct()
{
  // The destructor leaves the argument alone, so it has to be destroyed here, before `delete this`
  // ends access to the member.
  argument->deepSelfDestruct();
  delete this;
}

// Under a map the operator may become a term (a view maps it to one), a
// symbol of another theory (applied count times) or another iterated
// operator.
Term*
S_Term::deepCopy(SymbolMap* translator) const
{
  if (translator == nullptr)
    return new S_Term(*this, symbol(), nullptr);
  Symbol* target = translator->translateSymbol(symbol());
  if (target == nullptr)
    {
      if (count == 1)
        return translator->translateTerm(this);
      // A chain of count-1 shells over this term's argument, translated
      // from its outermost term; the shells are deleted, not the argument.
      Vector<S_Term*> shells;
      // For count 3 over t the loop builds s(t), s(s(t)) and s(s(s(t))), each a term of count 1,
      // so that the map meets the operator one application at a time.
      Term* t = argument;
      for (mpz_class i = 0; i < count; ++i)
        {
          S_Term* shell = new S_Term(symbol(), 1, t);
          shell->setLineNumber(getLineNumber());
          shells.append(shell);
          t = shell;
        }
      Term* result = translator->translateTerm(t);
      // A plain delete frees one shell only. deepSelfDestruct would run down the chain and destroy
      // the argument that this term still owns.
      for (S_Term* shell : shells)
        delete shell;
      return result;
    }
  if (S_Symbol* s = dynamic_cast<S_Symbol*>(target))
    return new S_Term(*this, s, translator);
  // The count has no counterpart in another theory, so the tower is written out from the inside:
  // count 3 with target f gives f(f(f(t))).
  Term* t = argument->deepCopy(translator);
  t->setLineNumber(argument->getLineNumber());
  Vector<Term*> args(1);
  for (mpz_class i = 0; i < count; ++i)
    {
      args[0] = t;
      t = target->createTerm(args);
      t->setLineNumber(getLineNumber());
    }
  return t;
}

Term*
S_Term::normalize(bool full, bool& changed)
{
  argument = argument->normalize(full, changed);
  // s^2(s^3(t)) becomes s^5(t). One step is enough, because the argument is already normalised and
  // so has no further tower of this symbol directly below it. Its argument is taken over before
  // the emptied node is deleted.
  if (argument->symbol() == symbol())
    {
      S_Term* below = static_cast<S_Term*>(argument);
      count += below->count;
      argument = below->argument;
      delete below;
    }
  // Computed after folding, so that equal towers hash alike however they were nested. The
  // remainder brings a count of any size into machine range; different counts may share it.
  std::uint32_t countHash = static_cast<std::uint32_t>(mpz_fdiv_ui(count.get_mpz_t(), S_DagNode::COUNT_HASH_MODULUS));
  setHashValue(mixHash32(mixHash32(symbol()->getHashValue() ^ countHash) ^ argument->getHashValue()));
  return this;
}

int
S_Term::compareArguments(const Term* other) const
{
  const S_Term* o = static_cast<const S_Term*>(other);
  // The count decides before the argument, so s^2(x) precedes s^3(y) whatever x and y are.
  // compareArgumentsToDag has to keep the same order.
  int r = cmp(count, o->count);
  if (r != 0)
    return r;
  return argument->compare(o->argument);
}

int
S_Term::compareArgumentsToDag(const DagNode* other) const
{
  const S_DagNode* d = static_cast<const S_DagNode*>(other);
  int r;
  if (d->hasSmallCount())
    r = count < d->getSmallCount() ? -1 : (count > d->getSmallCount() ? 1 : 0);
  else
    r = cmp(count, d->getBigCount());
  if (r != 0)
    return r;
  return argument->compare(d->getArgument());
}

void
S_Term::findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop)
{
  if (ground())
    return;
  S_Symbol* s = symbol();
  if (!atTop)
    availableTerms.insertMatchedTerm(this, eagerContext);
  // The test differs at the top, where eagerArgument is asked instead of evaluatedArgument. One
  // level that fails it makes the context below non-eager.
  bool argumentEager = atTop ? s->eagerArgument(0) : s->evaluatedArgument(0);
  argument->findAvailableTerms(availableTerms, eagerContext && argumentEager, false);
}

void
S_Term::findEagerVariables(bool atTop, NatSet& eagerVariables) const
{
  S_Symbol* s = symbol();
  if (atTop ? s->eagerArgument(0) : s->evaluatedArgument(0))
    argument->findEagerVariables(false, eagerVariables);
}

void
S_Term::analyseConstraintPropagation(NatSet& boundUniquely) const
{
  argument->analyseConstraintPropagation(boundUniquely);
}

void
S_Term::markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables)
{
  if (symbol()->eagerArgument(0))
    {
      argument->markEager();
      argument->markEagerArguments(nrVariables, eagerVariables, problemVariables);
    }
}

bool
S_Term::argumentMayCollapseHere() const
{
  const PointerSet& collapseSymbols = argument->collapseSymbols();
  int nrSymbols = collapseSymbols.size();
  for (int i = 0; i < nrSymbols; ++i)
    {
      // Either kind of collapse can put a tower directly under this one, and the two then merge:
      // s^2 over s^3(u) is s^5(u), so the pattern's count alone no longer shows where the argument
      // starts.
      Symbol* s = static_cast<Symbol*>(collapseSymbols.member(i));
      if (s == symbol() || dynamic_cast<VariableSymbol*>(s) != nullptr)
        return true;
    }
  return false;
}

void
S_Term::computeGroundOutFlags(VariableInfo& variableInfo)
{
  argument->computeGroundOutFlags(variableInfo);
  // A bare variable can itself stand for the rest of a tower, as X = s^3(u) when s^2(X) meets
  // s^5(u), so it needs no protected variable.
  if (dynamic_cast<VariableTerm*>(argument) != nullptr || !argumentMayCollapseHere())
    {
      abstractionIndex = -1;
      if (argument->willGroundOutMatch())
        setFlags(GROUNDS_OUT);
      else
        clearFlags(GROUNDS_OUT);
    }
  else
    {
      abstractionIndex = variableInfo.makeProtectedVariable();
      clearFlags(GROUNDS_OUT);
    }
}

LhsAutomaton*
S_Term::compileLhs(bool matchAtTop, const VariableInfo& variableInfo, NatSet& boundUniquely, bool& subproblemLikely)
{
  S_LhsAutomaton* a = new S_LhsAutomaton(symbol(), count, matchAtTop);
  subproblemLikely = a->addArgument(argument, abstractionIndex, variableInfo, boundUniquely);
  return a;
}

int
S_Term::compileRhsConstruction(RhsBuilder& rhsBuilder,
                               VariableInfo& variableInfo,
                               TermBag& availableTerms,
                               bool eagerContext)
{
  bool argumentEager = eagerContext && symbol()->eagerArgument(0);
  int source = argument->compileRhs(rhsBuilder, variableInfo, availableTerms, argumentEager);
  // The argument is compiled first because the tower's automaton reads its slot as the source.
  variableInfo.useIndex(source);
  int destination = variableInfo.makeConstructionIndex();
  rhsBuilder.addRhsAutomaton(new S_RhsAutomaton(symbol(), count, source, destination));
  return destination;
}

DagNode*
S_Term::dagify()
{
  return new S_DagNode(symbol(), count, argument->dagifySubterm());
}

Term*
S_Term::instantiate(const Vector<Term*>& varBindings, SymbolMap* translator)
{
  // The cast is unchecked, so the map must send the operator to another iterated one. The result
  // is not folded: with X bound to s^3(u), s^2(X) gives s^2(s^3(u)) until normalize runs.
  Symbol* target = translator->findTargetSymbol(symbol());
  return new S_Term(static_cast<S_Symbol*>(target), count, argument->instantiate(varBindings, translator));
}
