// Unification problems: set-up, unsorted solutions from the core, and the
// order-sorted unifiers of each through its sort BDD.
#include "search/UnificationProblem.hh"

#include "core/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/FreshVariableGenerator.hh"
#include "core/Module.hh"
#include "core/Sort.hh"
#include "core/SortBdds.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/UnificationContext.hh"
#include "core/VariableDagNode.hh"
#include "core/VariableTerm.hh"
#include "foundation/BddAssignmentIterator.hh"
#include "foundation/Diagnostics.hh"

UnificationProblem::UnificationProblem(Vector<Term*>& lhs, Vector<Term*>& rhs, FreshVariableGenerator* generator)
  : generator(generator)
{
  lhsTerms.swap(lhs);
  rhsTerms.swap(rhs);
  sortEncoding = lhsTerms[0]->symbol()->getModule()->getSortBdds();
  int nrEquations = lhsTerms.length();
  for (int i = 0; i < nrEquations; ++i)
    {
      bool changed;
      lhsTerms[i] = lhsTerms[i]->normalize(true, changed);
      lhsTerms[i]->indexVariables(variableIndex);
      rhsTerms[i] = rhsTerms[i]->normalize(true, changed);
      rhsTerms[i]->indexVariables(variableIndex);
    }
  int nrVariables = variableIndex.getNrRealVariables();
  for (int i = 0; i < nrVariables; ++i)
    {
      VariableTerm* v = static_cast<VariableTerm*>(variableIndex.index2Variable(i));
      if (generator->isUnsafeVariableName(v->id()))
        {
          IssueWarning("unsafe variable name " << quoted(static_cast<const Term*>(v)) << " in unification problem.");
          return;
        }
    }
  lhsDags.resize(nrEquations);
  rhsDags.resize(nrEquations);
  for (int i = 0; i < nrEquations; ++i)
    {
      lhsDags[i] = nullptr;
      rhsDags[i] = nullptr;
    }
  for (int i = 0; i < nrEquations; ++i)
    {
      lhsDags[i] = lhsTerms[i]->termToDag(false);
      if (lhsDags[i]->computeGroundSubtermSorts() == DagNode::UNIFICATION_UNSUPPORTED)
        return;
      rhsDags[i] = rhsTerms[i]->termToDag(false);
      if (rhsDags[i]->computeGroundSubtermSorts() == DagNode::UNIFICATION_UNSUPPORTED)
        return;
    }
  wellFormed = true;
  solution = new Substitution(nrVariables);
  solution->clear(nrVariables);
  solvedForm = new UnificationContext(generator, nrVariables, 0);
  solvedForm->clear(nrVariables);
  for (int i = 0; i < nrEquations; ++i)
    {
      if (!lhsDags[i]->computeSolvedForm(rhsDags[i], *solvedForm, pending))
        return;
    }
  solvable = true;
}

UnificationProblem::~UnificationProblem()
{
  delete generator;
  if (wellFormed)
    {
      delete sortAssignments;
      delete solvedForm;
      delete solution;
    }
  if (toScratch != nullptr)
    {
      bdd_freepair(toScratch);
      bdd_freepair(toSlot);
    }
  for (Term* t : lhsTerms)
    t->deepSelfDestruct();
  for (Term* t : rhsTerms)
    t->deepSelfDestruct();
}

void
UnificationProblem::markReachableNodes()
{
  for (DagNode* d : lhsDags)
    {
      if (d != nullptr)
        d->mark();
    }
  for (DagNode* d : rhsDags)
    {
      if (d != nullptr)
        d->mark();
    }
  if (solution != nullptr)
    {
      int length = solution->getActiveLength();
      for (int i = 0; i < length; ++i)
        {
          if (DagNode* d = solution->value(i))
            d->mark();
        }
    }
}

bool
UnificationProblem::findNextUnifier()
{
  if (!solvable)
    return false;
  if (sortAssignments != nullptr)
    {
      if (sortAssignments->nextAssignment())
        {
          applyAssignment();
          return true;
        }
      delete sortAssignments;
      sortAssignments = nullptr;
    }
  bool findFirst = !started;
  started = true;
  while (pending.solve(findFirst, *solvedForm))
    {
      findFirst = false;
      if (buildSortAssignments())
        {
          if (sortAssignments->nextAssignment())
            {
              applyAssignment();
              return true;
            }
          delete sortAssignments;
          sortAssignments = nullptr;
        }
    }
  return false;
}

Sort*
UnificationProblem::slotSort(int slot) const
{
  int nrVariables = variableIndex.getNrRealVariables();
  if (slot < nrVariables)
    return static_cast<VariableTerm*>(variableIndex.index2Variable(slot))->getSort();
  return solvedForm->getFreshVariableSort(slot - nrVariables);
}

void
UnificationProblem::preparePairs()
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

// The BDD variables 0 .. maxNrBits - 1 are scratch space; each unbound slot
// has a block of bits of its own from there up, bit i being bit i of the
// index of its sort within its kind.
bool
UnificationProblem::buildSortAssignments()
{
  int nrSlots = solvedForm->getActiveLength();
  int nrVariables = variableIndex.getNrRealVariables();
  int scratchBits = sortEncoding->getMaxNrBits();
  freeVariables.contractTo(0);
  slotToBdd.resize(nrSlots);
  int nextBit = scratchBits;
  for (int slot = 0; slot < nrSlots; ++slot)
    {
      if (solvedForm->value(slot) == nullptr)
        {
          freeVariables.append(slot);
          slotToBdd[slot] = nextBit;
          nextBit += sortEncoding->getNrBits(slotSort(slot)->getKind()->getIndexWithinModule());
        }
      else
        slotToBdd[slot] = -1;
    }
  BddSession::ensureNrVariables(nextBit);

  Bdd constraint = bdd_true();
  for (int slot : freeVariables)
    {
      if (slot >= nrVariables)
        constraint &= sortEncoding->leqBddAtVariables(slotSort(slot), slotToBdd[slot]);
    }
  Vector<Bdd> generalizedSort;
  for (int i = 0; i < nrVariables && !constraint.isFalse(); ++i)
    {
      Sort* sort = slotSort(i);
      if (DagNode* binding = solvedForm->value(i))
        {
          generalizedSort.contractTo(0);
          binding->appendGeneralizedSort(*sortEncoding, slotToBdd, generalizedSort);
          constraint &= sortEncoding->leqBddOfVector(sort, generalizedSort);
        }
      else
        constraint &= sortEncoding->leqBddAtVariables(sort, slotToBdd[i]);
    }
  if (constraint.isFalse())
    return false;

  // Only maximal sorts: no strictly greater sort of the slot's kind, in the
  // slot's place, may satisfy the constraint too.
  preparePairs();
  for (int slot : freeVariables)
    {
      int kindIndex = slotSort(slot)->getKind()->getIndexWithinModule();
      int nrBits = sortEncoding->getNrBits(kindIndex);
      int first = slotToBdd[slot];
      bdd_resetpair(toScratch);
      bdd_resetpair(toSlot);
      for (int j = 0; j < nrBits; ++j)
        {
          bdd_setpair(toScratch, first + j, j);
          bdd_setpair(toSlot, scratchBits + j, first + j);
        }
      Bdd elsewhere = bdd_replace(constraint, toScratch);
      Bdd greater = bdd_replace(sortEncoding->getGtRelation(kindIndex), toSlot);
      Bdd scratch = sortEncoding->makeVariableConjunction(0, nrBits);
      constraint &= bdd_appall(greater, elsewhere, bddop_nand, scratch);
    }
  sortAssignments = new BddAssignmentIterator(constraint, scratchBits, nextBit - 1);
  return true;
}

// A new dag per unbound slot, of the sort the assignment gives it, and the
// bindings of the problem variables instantiated over them; so the
// unifier's dags are in normal form for the sorts they have.
void
UnificationProblem::applyAssignment()
{
  const Vector<signed char>& bits = sortAssignments->getAssignment();
  solution->copyFrom(*solvedForm);
  int freshNumber = 0;
  for (int slot : freeVariables)
    {
      ConnectedComponent* kind = slotSort(slot)->getKind();
      int nrBits = sortEncoding->getNrBits(kind->getIndexWithinModule());
      int first = slotToBdd[slot];
      int index = 0;
      for (int j = 0; j < nrBits; ++j)
        {
          if (bits[first + j] == 1)
            index |= 1 << j;
        }
      Symbol* symbol = generator->getVariableSymbol(kind->getSort(index));
      int name = generator->makeFreshVariableName(freshNumber++, 0);
      solution->bind(slot, new VariableDagNode(symbol, name, slot));
    }
  int nrVariables = variableIndex.getNrRealVariables();
  for (int i = 0; i < nrVariables; ++i)
    {
      DagNode* d = solvedForm->value(i);
      if (d != nullptr && !d->isGround())
        {
          if (DagNode* instance = d->instantiate(*solution))
            solution->bind(i, instance);
        }
    }
}
