// The sort BDD of an unsorted solution and the unifiers of its assignments.
#include "search/UnifierSortAssignments.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/unification/FreshVariableGenerator.hh"
#include "core/unification/PendingUnificationStack.hh"
#include "core/sorts/Sort.hh"
#include "core/sorts/SortBdds.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "foundation/Bdd.hh"
#include "foundation/BddAssignmentIterator.hh"

UnifierSortAssignments::UnifierSortAssignments(SortBdds* sortBdds,
                                               FreshVariableGenerator* generator,
                                               const Vector<Sort*>& variableSorts,
                                               int variableFamily,
                                               bool narrowingLayout)
  : sortBdds(sortBdds),
    generator(generator),
    variableSorts(variableSorts),
    variableFamily(variableFamily),
    narrowingLayout(narrowingLayout)
{
}

UnifierSortAssignments::~UnifierSortAssignments()
{
  delete assignments;
  if (toScratch != nullptr)
    {
      bdd_freepair(toScratch);
      bdd_freepair(toSlot);
    }
}

Sort*
UnifierSortAssignments::slotSort(const UnificationContext& unsorted, int slot) const
{
  int nrVariables = variableSorts.length();
  return slot < nrVariables ? variableSorts[slot] : unsorted.getFreshVariableSort(slot - nrVariables);
}

void
UnifierSortAssignments::preparePairs()
{
  int nrBddVariables = BddSession::getNrVariables();
  if (toScratch != nullptr && pairVariableCount != nrBddVariables)
    {
      bdd_freepair(toScratch);
      bdd_freepair(toSlot);
      toScratch = nullptr;
      toSlot = nullptr;
    }
  if (toScratch == nullptr)
    {
      toScratch = bdd_newpair();
      toSlot = bdd_newpair();
      pairVariableCount = nrBddVariables;
    }
}

// Whether every assignment that satisfies the constraint gives the bits
// the same values: then no other sort can take the slot's place, and the
// slot's sort is maximal already.
bool
UnifierSortAssignments::isForced(const Bdd& constraint, int firstVariable, int nrBits)
{
  for (int j = 0; j < nrBits; ++j)
    {
      Bdd variable = bdd_ithvar(firstVariable + j);
      if (!Bdd(bdd_restrict(constraint, !variable)).isFalse() && !Bdd(bdd_restrict(constraint, variable)).isFalse())
        return false;
    }
  return true;
}

// Whether the constraint is one conjunction of a literal for each of the
// nrBits variables it may mention: then it has one satisfying assignment
// only, and every slot's sort is maximal already.
bool
UnifierSortAssignments::isSingleAssignment(const Bdd& constraint, int nrBits)
{
  BDD node = constraint.id();
  int depth = 0;
  while (node > 1)
    {
      BDD low = bdd_low(node);
      BDD high = bdd_high(node);
      if (low == 0)
        node = high;
      else if (high == 0)
        node = low;
      else
        return false;
      ++depth;
    }
  return node == 1 && depth == nrBits;
}

bool
UnifierSortAssignments::start(const UnificationContext& unsorted)
{
  delete assignments;
  assignments = nullptr;
  int nrSlots = unsorted.getActiveLength();
  int nrVariables = variableSorts.length();
  int scratchBits = sortBdds->getMaxNrBits();
  freeVariables.contractTo(0);
  slotToBdd.resize(nrSlots);
  for (int slot = 0; slot < nrSlots; ++slot)
    slotToBdd[slot] = -1;
  int nextBit = scratchBits;
  if (narrowingLayout)
    {
      // The unbound slots met in the bindings of variables.
      inBindings.makeEmpty();
      for (int slot = 0; slot < nrVariables; ++slot)
        {
          DagNode* binding = unsorted.value(slot);
          if (variableSorts[slot] != nullptr && binding != nullptr && !binding->isGround())
            binding->insertVariables(inBindings);
        }
      for (int slot : inBindings)
        {
          if (slot >= nrSlots || unsorted.value(slot) != nullptr)
            continue;
          slotToBdd[slot] = nextBit;
          nextBit += sortBdds->getNrBits(slotSort(unsorted, slot)->getKind()->getIndexWithinModule());
        }
      for (int slot = 0; slot < nrSlots; ++slot)
        {
          if (unsorted.value(slot) == nullptr &&
              (slotToBdd[slot] != -1 || (slot < nrVariables && variableSorts[slot] != nullptr)))
            freeVariables.append(slot);
        }
    }
  else
    {
      for (int slot = 0; slot < nrSlots; ++slot)
        {
          if (unsorted.value(slot) == nullptr)
            {
              freeVariables.append(slot);
              slotToBdd[slot] = nextBit;
              nextBit += sortBdds->getNrBits(slotSort(unsorted, slot)->getKind()->getIndexWithinModule());
            }
        }
    }
  BddSession::ensureNrVariables(nextBit);

  Bdd constraint = bdd_true();
  for (int slot : freeVariables)
    {
      if (slot >= nrVariables && slotToBdd[slot] != -1)
        constraint &= sortBdds->leqBddAtVariables(slotSort(unsorted, slot), slotToBdd[slot]);
    }
  Vector<Bdd> generalizedSort;
  for (int i = 0; i < nrVariables && !constraint.isFalse(); ++i)
    {
      Sort* sort = variableSorts[i];
      if (sort == nullptr)
        continue;
      if (DagNode* binding = unsorted.value(i))
        {
          generalizedSort.contractTo(0);
          binding->appendGeneralizedSort(*sortBdds, slotToBdd, generalizedSort);
          constraint &= sortBdds->leqBddOfVector(sort, generalizedSort);
        }
      else if (slotToBdd[i] != -1)
        constraint &= sortBdds->leqBddAtVariables(sort, slotToBdd[i]);
    }
  if (constraint.isFalse())
    return false;

  // Only maximal sorts: no strictly greater sort of the slot's kind, in the
  // slot's place, may satisfy the constraint too (which holds already for a
  // slot whose sort the constraint fixes: the slot's sort has no sort below
  // it, or the diagram says so).
  if (isSingleAssignment(constraint, nextBit - scratchBits))
    {
      assignments = new BddAssignmentIterator(constraint, scratchBits, nextBit - 1);
      return true;
    }
  preparePairs();
  for (int slot : freeVariables)
    {
      int first = slotToBdd[slot];
      if (first == -1)
        continue;
      Sort* sort = slotSort(unsorted, slot);
      if (sort->getIndexInKind() != Sort::KIND && sort->getSubsorts().empty())
        continue;
      int kindIndex = sort->getKind()->getIndexWithinModule();
      int nrBits = sortBdds->getNrBits(kindIndex);
      if (isForced(constraint, first, nrBits))
        continue;
      bdd_resetpair(toScratch);
      bdd_resetpair(toSlot);
      for (int j = 0; j < nrBits; ++j)
        {
          bdd_setpair(toScratch, first + j, j);
          bdd_setpair(toSlot, scratchBits + j, first + j);
        }
      Bdd elsewhere = bdd_replace(constraint, toScratch);
      Bdd greater = bdd_replace(sortBdds->getGtRelation(kindIndex), toSlot);
      Bdd scratch = sortBdds->makeVariableConjunction(0, nrBits);
      constraint &= bdd_appall(greater, elsewhere, bddop_nand, scratch);
    }
  // With no bits at all the one assignment is the empty one.
  assignments = new BddAssignmentIterator(constraint, scratchBits, nextBit - 1);
  return true;
}

// A new dag per unbound slot, of the sort the assignment gives it, and the
// bindings of the problem variables instantiated over them; so the
// unifier's dags are in normal form for the sorts they have.
bool
UnifierSortAssignments::findNextUnifier(PendingUnificationStack& pending,
                                        bool& started,
                                        UnificationContext& unsorted,
                                        Substitution& solution)
{
  if (nextUnifier(unsorted, solution))
    return true;
  bool findFirst = !started;
  started = true;
  while (pending.solve(findFirst, unsorted))
    {
      findFirst = false;
      if (start(unsorted) && nextUnifier(unsorted, solution))
        return true;
    }
  return false;
}

bool
UnifierSortAssignments::nextUnifier(const UnificationContext& unsorted, Substitution& solution)
{
  if (assignments == nullptr)
    return false;
  if (!assignments->nextAssignment())
    {
      delete assignments;
      assignments = nullptr;
      return false;
    }
  const Vector<signed char>& bits = assignments->getAssignment();
  solution.copyFrom(unsorted);
  int freshNumber = 0;
  for (int slot : freeVariables)
    {
      Sort* sort = slotSort(unsorted, slot);
      int first = slotToBdd[slot];
      if (first != -1)
        {
          ConnectedComponent* kind = sort->getKind();
          int nrBits = sortBdds->getNrBits(kind->getIndexWithinModule());
          int index = 0;
          for (int j = 0; j < nrBits; ++j)
            {
              if (bits[first + j] == 1)
                index |= 1 << j;
            }
          sort = kind->getSort(index);
        }
      Symbol* symbol = generator->getVariableSymbol(sort);
      int name = generator->makeFreshVariableName(freshNumber++, variableFamily);
      solution.bind(slot, new VariableDagNode(symbol, name, slot));
    }
  int nrVariables = variableSorts.length();
  for (int i = 0; i < nrVariables; ++i)
    {
      DagNode* d = unsorted.value(i);
      if (d != nullptr && !d->isGround() && variableSorts[i] != nullptr)
        {
          if (DagNode* instance = d->instantiate(solution))
            solution.bind(i, instance);
        }
    }
  return true;
}
