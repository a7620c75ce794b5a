// Binary symbols: identity handling, symmetric strategies and the checks
// that collapses do not raise sorts.
#include "core/BinarySymbol.hh"

#include <ostream>

#include "core/sorts/ConnectedComponent.hh"
#include "core/Module.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"

// Gives two-argument operators an optional identity element, strategies and declarations that
// treat both arguments alike, and warnings about collapses that would raise a sort. The identity
// sits in one CachedDag member that the matching, collapse and occurrence tests read.
// processIdentity() fills in its sort, and identityMightMatch() and the identity collapse checks
// then use that sort index, so it has to run before them. Whether the identity contains this
// symbol starts as 0 when there is no identity and as -1, not yet known, otherwise.
BinarySymbol::BinarySymbol(int id, bool memoFlag, Term* identity)
  : Symbol(id, 2, memoFlag),
    permuteStrategy(EAGER),
    identity(identity),
    leftIdCollapseChangesSort(false),
    rightIdCollapseChangesSort(false),
    identityContainsSelf(identity == nullptr ? 0 : -1)
{
}

// Destroys the old identity unless the same pointer is passed again, which would otherwise leave
// the symbol holding a deleted term.
void
BinarySymbol::setIdentity(Term* newIdentity)
{
  Term* old = identity.getTerm();
  if (old != nullptr && old != newIdentity)
    old->deepSelfDestruct();
  identity.setTerm(newIdentity);
  // The earlier answer was about the old identity, so it goes back to not yet known.
  identityContainsSelf = -1;
}

// Only the place of the first nonzero entry counts, because interchangeable arguments have to be
// evaluated both or not at all. The list 1 0 is eager and becomes 1 2 0; 0 2 0 is semi-eager and
// becomes 0 1 2 0; 0 0 is lazy and becomes 0. An empty list is passed on empty and counts as
// eager.
void
BinarySymbol::setSymmetricStrategy(const Vector<int>& userStrategy)
{
  Vector<int> strategy;
  if (userStrategy.empty())
    permuteStrategy = EAGER;
  else
    {
      permuteStrategy = LAZY;
      int nrEntries = userStrategy.length();
      int firstNonZero = 0;
      while (firstNonZero < nrEntries && userStrategy[firstNonZero] == 0)
        ++firstNonZero;
      if (firstNonZero == nrEntries)
        strategy.append(0);
      else
        {
          if (firstNonZero == 0)
            permuteStrategy = EAGER;
          else
            {
              permuteStrategy = SEMI_EAGER;
              strategy.append(0);
            }
          strategy.append(1);
          strategy.append(2);
          strategy.append(0);
        }
    }
  setStrategy(strategy, 2, isMemoized());
}

// If exactly one argument is frozen, both become frozen, so {0} turns into {0, 1}. Sets with both
// or neither are passed on unchanged.
void
BinarySymbol::setSymmetricFrozen(const NatSet& frozen)
{
  NatSet symmetric(frozen);
  if (symmetric.contains(0) != symmetric.contains(1))
    {
      symmetric.insert(0);
      symmetric.insert(1);
    }
  Strategy::setFrozen(symmetric);
}

void
BinarySymbol::processIdentity()
{
  Term* id = identity.getTerm();
  if (id == nullptr)
    return;
  // The variables are indexed just to count them. Neither warning below stops the processing or
  // removes the identity.
  VariableInfo variableInfo;
  id->indexVariables(variableInfo);
  const LineNumber& position = *id;
  if (variableInfo.getNrRealVariables() > 0)
    IssueWarning(position << ": identity element " << quoted(static_cast<const Term*>(id)) << " for operator "
                          << quoted(static_cast<const Symbol*>(this)) << " contains variables.");
  // The sort index tested next is valid only once this has filled it in.
  id->symbol()->fillInSortInfo(id);
  if (id->getSortIndex() == Sort::ERROR_SORT)
    IssueWarning(position << ": identity element " << quoted(static_cast<const Term*>(id)) << " for operator "
                          << quoted(static_cast<const Symbol*>(this)) << " has error sort.");
  identity.markEagerArguments();
}

namespace
{
// Whether a term of sort index `index` could be bound to a variable of the
// variable symbol (null when the symbol is not a variable symbol).
bool
admits(Symbol* symbol, int index)
{
  VariableSymbol* v = dynamic_cast<VariableSymbol*>(symbol);
  return v != nullptr && leq(index, v->getSort());
}
}  // namespace

// A cheap test that may say yes too often: a non-ground pattern with the identity's top symbol is
// accepted without looking at its arguments. A false answer means that neither the pattern's own
// top symbol nor any symbol it may collapse to fits the identity.
bool
BinarySymbol::identityMightMatch(Term* pattern)
{
  Term* id = identity.getTerm();
  if (id == nullptr)
    return false;
  int idSort = id->getSortIndex();
  if (id->symbol() == pattern->symbol() && (!pattern->ground() || id->compare(pattern) == 0))
    return true;
  if (admits(pattern->symbol(), idSort))
    return true;
  const PointerSet& collapseSymbols = pattern->collapseSymbols();
  int nrSymbols = collapseSymbols.size();
  for (int i = 0; i < nrSymbols; ++i)
    {
      Symbol* s = static_cast<Symbol*>(collapseSymbols.member(i));
      if (s == id->symbol() || admits(s, idSort))
        return true;
    }
  return false;
}

void
BinarySymbol::checkLeftIdentityCollapse()
{
  checkIdentityCollapse(true);
}

void
BinarySymbol::checkRightIdentityCollapse()
{
  checkIdentityCollapse(false);
}

// The two warnings differ in more than the side: "to" after a left
// identity, "to sort" after a right one.
void
BinarySymbol::checkIdentityCollapse(bool leftIdentity)
{
  Term* id = identity.getTerm();
  const ConnectedComponent* kind = rangeComponent();
  int nrSorts = kind->getNrSorts();
  if (id == nullptr || nrSorts < 2)
    return;
  int e = id->getSortIndex();
  bool& changesSort = leftIdentity ? leftIdCollapseChangesSort : rightIdCollapseChangesSort;
  // r is the sort of the term before it collapses to its argument of sort s. If s equals r nothing
  // happens; if s lies strictly below r the flag is set silently; otherwise the flag is set and a
  // warning is issued. The flag is not cleared here, so one differing sort is enough.
  for (int s = 1; s < nrSorts; ++s)
    {
      int r = leftIdentity ? resultSort(e, s) : resultSort(s, e);
      if (r != s)
        changesSort = true;
      if (!leq(s, kind->getSort(r)))
        IssueWarning("sort declarations for operator " << quoted(static_cast<const Symbol*>(this)) << " with "
                     << (leftIdentity ? "left" : "right") << " identity " << quoted(static_cast<const Term*>(id))
                     << " can cause collapse from sort " << quoted(kind->getSort(r))
                     << (leftIdentity ? " to " : " to sort ") << quoted(kind->getSort(s))
                     << " (collapsing to a larger or incomparable sort is illegal).");
    }
}

void
BinarySymbol::checkIdempotenceCollapse()
{
  const ConnectedComponent* kind = rangeComponent();
  int nrSorts = kind->getNrSorts();
  if (nrSorts < 2)
    return;
  // A term with two equal arguments of sort s collapses to that argument, so s must be at or below
  // the result sort. Unlike the identity check, this one records no flag.
  for (int s = 1; s < nrSorts; ++s)
    {
      int r = resultSort(s, s);
      if (!leq(s, kind->getSort(r)))
        IssueWarning("sort declarations for idempotent operator " << quoted(static_cast<const Symbol*>(this))
                     << " can cause collapse from sort " << quoted(kind->getSort(r)) << " to sort "
                     << quoted(kind->getSort(s)) << " (collapsing to a larger or incomparable sort is illegal).");
    }
}

// Makes the declarations symmetric: A B -> C gains B A -> C unless that is already there, while A
// A -> C finds itself as its own mirror.
void
BinarySymbol::addSwappedDeclarations()
{
  // The count is taken first because the loop adds declarations to the list it walks; the added
  // ones already have their mirror.
  int nrOriginal = getOpDeclarations().length();
  for (int i = 0; i < nrOriginal; ++i)
    {
      const OpDeclaration& d = getOpDeclarations()[i];
      const Vector<Sort*>& sorts = d.getDomainAndRange();
      bool constructor = d.isConstructor();
      bool found = false;
      for (const OpDeclaration& other : getOpDeclarations())
        {
          const Vector<Sort*>& o = other.getDomainAndRange();
          // A constructor declaration needs a constructor as its mirror, whereas a plain one
          // accepts either kind.
          if (o[0] == sorts[1] && o[1] == sorts[0] && o[2] == sorts[2] && (!constructor || other.isConstructor()))
            {
              found = true;
              break;
            }
        }
      if (!found)
        {
          Vector<Sort*> swapped(3);
          swapped[0] = sorts[1];
          swapped[1] = sorts[0];
          swapped[2] = sorts[2];
          addOpDeclaration(swapped, constructor);
        }
    }
}

bool
BinarySymbol::mightOccurIn(Term* term, NatSet& visited)
{
  Symbol* s = term->symbol();
  if (s == this)
    return true;
  if (BinarySymbol* b = dynamic_cast<BinarySymbol*>(s))
    {
      Term* id = b->getIdentity();
      int index = b->getIndexWithinModule();
      // Identities may refer to each other's symbols, and without this set the recursion could go
      // round forever. The caller's set is added to as the search goes on.
      if (id != nullptr && !visited.contains(index))
        {
          visited.insert(index);
          if (mightOccurIn(id, visited))
            return true;
        }
    }
  RawArgumentIterator* a = term->arguments();
  if (a == nullptr)
    return false;
  bool found = false;
  for (; a->valid() && !found; a->next())
    found = mightOccurIn(a->argument(), visited);
  delete a;
  return found;
}

bool
BinarySymbol::interSymbolPass()
{
  if (identity.getTerm() == nullptr)
    return false;
  return identity.normalize();
}

void
BinarySymbol::reset()
{
  identity.reset();
  Symbol::reset();
}

// With an identity, a term can collapse to its other argument, so its top symbol is not sure to
// stay.
bool
BinarySymbol::isStable() const
{
  return identity.getTerm() == nullptr;
}
