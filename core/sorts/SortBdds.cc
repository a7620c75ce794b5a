// Building the BDD encoding of a module's sorts, and the renaming and
// composition operations over it.
#include "core/sorts/SortBdds.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/Module.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"

// Turns sort indices into binary-coded BDDs and renames or composes them for callers. The
// constructor sizes each kind's code, reserves variables, then builds each kind's strict order
// and, for each sort in a kind, the set of sorts at or below it. Sort functions are computed on
// demand by the symbol and kept by symbol index. The renaming and composing methods fill a
// variable pair obtained from BddSession, apply it and then blank the entries they used.
int
SortBdds::calculateNrBits(int nrSorts)
{
  // Five sorts need 3 bits, since 1 << 2 is only 4; a single sort still gets 1 bit.
  int nrBits = 1;
  while ((1 << nrBits) < nrSorts)
    ++nrBits;
  return nrBits;
}

SortBdds::SortBdds(Module* module)
  : maxNrBits(1)
{
  const Vector<ConnectedComponent*>& kinds = module->getConnectedComponents();
  int nrKinds = kinds.length();
  componentInfo.resize(nrKinds);
  for (int i = 0; i < nrKinds; ++i)
    {
      int nrBits = calculateNrBits(kinds[i]->getNrSorts());
      componentInfo[i].nrBits = nrBits;
      if (nrBits > maxNrBits)
        maxNrBits = nrBits;
    }
  // Two blocks of the widest code must exist before the index BDDs below use them, one for each
  // side of gtRelation.
  BddSession::ensureNrVariables(2 * maxNrBits);

  for (int i = 0; i < nrKinds; ++i)
    {
      const ConnectedComponent* kind = kinds[i];
      int nrSorts = kind->getNrSorts();
      int nrBits = componentInfo[i].nrBits;
      Bdd relation;
      for (int j = 0; j < nrSorts; ++j)
        {
          const NatSet& leqSorts = kind->getLeqSorts(j);
          Bdd smaller;
          // Starting past j leaves out j itself and misses no subsort, since subsorts have larger
          // indices than their supersorts.
          for (int k = j + 1; k < nrSorts; ++k)
            {
              if (leqSorts.contains(k))
                smaller |= makeIndexBdd(maxNrBits, nrBits, k);
            }
          relation |= makeIndexBdd(0, nrBits, j) & smaller;
        }
      componentInfo[i].gtRelation = relation;
    }

  const Vector<Sort*>& sorts = module->getSorts();
  int nrSorts = sorts.length();
  leqBdds.resize(nrSorts);
  for (int i = 0; i < nrSorts; ++i)
    {
      const Sort* sort = sorts[i];
      const ConnectedComponent* kind = sort->getKind();
      if (kind == nullptr)
        continue;
      int nrBits = componentInfo[kind->getIndexWithinModule()].nrBits;
      Bdd leq;
      for (int j : sort->getLeqSorts())
        leq |= makeIndexBdd(0, nrBits, j);
      leqBdds[i] = leq;
    }
}

const Vector<Bdd>&
SortBdds::sortFunctionBdds(const Symbol* symbol)
{
  int index = symbol->getIndexWithinModule();
  if (sortFunctions.length() <= index)
    sortFunctions.resize(symbol->getModule()->getSymbols().length());
  Vector<Bdd>& function = sortFunctions[index];
  // An empty vector marks a function not computed yet; a symbol that supplies no bits is asked
  // again at each request.
  if (function.empty())
    symbol->computeSortFunctionBdds(*this, function);
  return function;
}

Bdd
SortBdds::makeIndexBdd(int firstVariable, int nrBits, int value) const
{
  // Value 5 in 3 bits from variable 4 is true exactly when variables 4 and 6 are true and 5 is
  // false.
  Bdd result = bddtrue;
  for (int i = 0; i < nrBits; ++i)
    result &= ((value >> i) & 1) ? bdd_ithvar(firstVariable + i) : bdd_nithvar(firstVariable + i);
  return result;
}

void
SortBdds::makeIndexVector(int nrBits, int value, Vector<Bdd>& vector) const
{
  vector.resize(nrBits);
  for (int i = 0; i < nrBits; ++i)
    {
      // Only 1 bits are written, so the 0 bits depend on the vector arriving empty and on a new
      // Bdd being false.
      if ((value >> i) & 1)
        vector[i] = bddtrue;
    }
}

void
SortBdds::appendIndexVector(int nrBits, int value, Vector<Bdd>& vector) const
{
  for (int i = 0; i < nrBits; ++i)
    vector.append(((value >> i) & 1) ? Bdd(bddtrue) : Bdd(bddfalse));
}

void
SortBdds::makeVariableVector(int firstVariable, int nrBits, Vector<Bdd>& vector) const
{
  vector.resize(nrBits);
  for (int i = 0; i < nrBits; ++i)
    vector[i] = bdd_ithvar(firstVariable + i);
}

void
SortBdds::appendVariableVector(int firstVariable, int nrBits, Vector<Bdd>& vector) const
{
  for (int i = 0; i < nrBits; ++i)
    vector.append(bdd_ithvar(firstVariable + i));
}

Bdd
SortBdds::makeVariableConjunction(int firstVariable, int nrBits) const
{
  // BuDDy takes a set of variables in this form, as their conjunction.
  Bdd result = bddtrue;
  for (int i = 0; i < nrBits; ++i)
    result &= bdd_ithvar(firstVariable + i);
  return result;
}

Bdd
SortBdds::leqBddAtVariables(const Sort* sort, int firstVariable) const
{
  int nrBits = getNrBits(sort->getKind()->getIndexWithinModule());
  bddPair* pair = BddSession::getVariablePair();
  for (int i = 0; i < nrBits; ++i)
    bdd_setpair(pair, i, firstVariable + i);
  Bdd result = bdd_replace(leqBdds[sort->getIndexWithinModule()], pair);
  // Blanked entries map to false, not back to themselves, so a later use of the pair must set
  // every variable that its diagram mentions.
  for (int i = 0; i < nrBits; ++i)
    bdd_setbddpair(pair, i, bddfalse);
  return result;
}

Bdd
SortBdds::leqBddOfVector(const Sort* sort, const Vector<Bdd>& vector) const
{
  bddPair* pair = BddSession::getVariablePair();
  int n = vector.length();
  for (int i = 0; i < n; ++i)
    bdd_setbddpair(pair, i, vector[i]);
  Bdd result = bdd_veccompose(leqBdds[sort->getIndexWithinModule()], pair);
  for (int i = 0; i < n; ++i)
    bdd_setbddpair(pair, i, bddfalse);
  return result;
}

void
SortBdds::composeSortFunction(const Symbol* symbol, const Vector<Bdd>& argumentBdds, Vector<Bdd>& result)
{
  // The argument bits must be concatenated in argument order, matching the consecutive variable
  // blocks that SortTable gives the arguments.
  const Vector<Bdd>& function = sortFunctionBdds(symbol);
  bddPair* pair = BddSession::getVariablePair();
  int n = argumentBdds.length();
  for (int i = 0; i < n; ++i)
    bdd_setbddpair(pair, i, argumentBdds[i]);
  for (const Bdd& f : function)
    result.append(bdd_veccompose(f, pair));
  for (int i = 0; i < n; ++i)
    bdd_setbddpair(pair, i, bddfalse);
}
