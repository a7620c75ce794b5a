// Unification modulo associativity and commutativity, with or without
// identity: rows of multiplicities, the Diophantine basis, the selection of
// basis elements, and the unifier built from a selection.
#include "theories/acu/ACU_UnificationSubproblem2.hh"

#include <algorithm>
#include <climits>

#include "core/sorts/ConnectedComponent.hh"
#include "core/unification/PendingUnificationStack.hh"
#include "core/Term.hh"
#include "core/unification/TheorySolvedForm.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "foundation/BddAssignmentIterator.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/IntSystem.hh"
#include "theories/acu/ACU_DagNode.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// While assignmentIterator is null, nextSelection uses the depth-first search; buildSelectionBdd
// sets it when the operator has an identity.
ACU_UnificationSubproblem2::ACU_UnificationSubproblem2(ACU_Symbol* topSymbol)
  : topSymbol(topSymbol),
    cursor(0),
    savedPendingState(0),
    assignmentIterator(nullptr),
    started(false)
{
}

ACU_UnificationSubproblem2::~ACU_UnificationSubproblem2()
{
  delete assignmentIterator;
}

// The bindings saved before solving must survive a collection, because solve puts them back when
// no further unifier is found.
void
ACU_UnificationSubproblem2::markReachableNodes()
{
  preSolveSubstitution.markBindings();
}

// Adds value to the current row at the position of dag and returns that position, appending dag if
// no equal subterm exists. Entering x with 2 and then with -1 leaves 1. A variable is replaced by
// the end of its binding chain, and one bound to the identity adds nothing and returns -1.
// multiplicities must be as long as subterms on entry.
int
ACU_UnificationSubproblem2::enterSubterm(DagNode* dag, int value, const UnificationContext& solution)
{
  if (VariableDagNode* v = dynamic_cast<VariableDagNode*>(dag))
    {
      VariableDagNode* last = v->followBindingChain(solution);
      DagNode* binding = solution.value(last->getIndex());
      if (binding != nullptr && topSymbol->isIdentity(binding))
        return -1;
      dag = last;
    }
  int nrSubterms = subterms.length();
  for (int i = 0; i < nrSubterms; ++i)
    {
      if (subterms[i]->equal(dag))
        {
          multiplicities[i] += value;
          return i;
        }
    }
  subterms.append(dag);
  multiplicities.append(value);
  return nrSubterms;
}

// One side of an equation is entered with sign 1 and the other with -1, so a solution is an
// assignment that makes the row sum to zero. The dag is converted to array form in place.
void
ACU_UnificationSubproblem2::enterArguments(DagNode* dag, int sign, const UnificationContext& solution)
{
  ACU_DagNode* d = ACU_BaseDagNode::ensureArrayForm(dag);
  int n = d->length();
  for (int i = 0; i < n; ++i)
    enterSubterm(d->getArgument(i), sign * d->getMultiplicity(i), solution);
}

// Turns lhs = rhs into one row of multiplicities; lhs must be topped by this operator. With the
// operator written f, f(x, x, y) = f(a, y) gives x 2 and a -1, while y cancels out.
void
ACU_UnificationSubproblem2::addUnification(DagNode* lhs, DagNode* rhs, bool marked, UnificationContext& solution)
{
  int first = subterms.length();
  multiplicities.resize(first);
  for (int i = 0; i < first; ++i)
    multiplicities[i] = 0;
  if (rhs->symbol() == topSymbol)
    enterArguments(rhs, -1, solution);
  else if (!topSymbol->isIdentity(rhs))
    {
      int index = enterSubterm(rhs, -1, solution);
      // A marked right-hand side may receive a total of at most 1, which classify enforces. There
      // is nothing to mark when it was a variable bound to the identity.
      if (marked && index != -1)
        markedSubterms.insert(index);
    }
  enterArguments(lhs, 1, solution);
  // New subterms whose multiplicities cancelled out are dropped.
  int kept = first;
  // Subterms below first keep their positions even when they cancel, because earlier rows refer to
  // them by index. The new ones are packed down and their marks move with them: if position 2
  // cancels, the subterm at 3 moves to 2 along with its mark.
  int n = subterms.length();
  for (int i = first; i < n; ++i)
    {
      if (multiplicities[i] != 0)
        {
          subterms[kept] = subterms[i];
          multiplicities[kept] = multiplicities[i];
          if (markedSubterms.contains(i) && kept != i)
            {
              markedSubterms.subtract(i);
              markedSubterms.insert(kept);
            }
          ++kept;
        }
      else
        markedSubterms.subtract(i);
    }
  subterms.contractTo(kept);
  multiplicities.contractTo(kept);
  // A row of zeros holds under every assignment, as for f(x, y) = f(y, x), so it is not recorded.
  for (int m : multiplicities)
    {
      if (m != 0)
        {
          unifications.push_back(multiplicities);
          return;
        }
    }
}

// The bound of a subterm on the total it may receive, whether it may
// receive nothing (the identity), and the stable symbol that must top
// whatever it receives.
void
ACU_UnificationSubproblem2::classify(int i, const UnificationContext& solution, Symbol*& stableSymbol)
{
  Term* identity = topSymbol->getIdentity();
  bool canTakeIdentity = identity != nullptr;
  // INT_MAX stands for no bound; the selection code tests for it and leaves such subterms
  // unchecked.
  int bound = markedSubterms.contains(i) ? 1 : INT_MAX;
  stableSymbol = nullptr;
  DagNode* d = subterms[i];
  bool decided = false;
  if (VariableDagNode* v = dynamic_cast<VariableDagNode*>(d))
    {
      // A variable's sort limits how much it can receive and decides whether the identity fits it.
      // If it is bound, its binding is examined as well and can tighten both answers.
      Sort* sort = v->symbol()->getSort();
      bound = std::min(bound, topSymbol->sortBound(sort));
      canTakeIdentity = identity != nullptr && leq(identity->getSortIndex(), sort);
      d = solution.value(v->getIndex());
      if (d == nullptr)
        decided = true;
    }
  if (!decided)
    {
      if (d->isGround())
        {
          bound = 1;
          canTakeIdentity = false;
          stableSymbol = d->symbol();
        }
      else if (d->symbol()->isStable())
        {
          bound = 1;
          canTakeIdentity = canTakeIdentity && d->symbol() == identity->symbol();
          stableSymbol = d->symbol();
        }
    }
  upperBounds[i] = bound;
  if (!canTakeIdentity)
    needsCover.insert(i);
}

// Solves all rows together and keeps the minimal solutions that could appear in a unifier. Returns
// false on interruption, or when a subterm that must receive something appears in no kept
// solution, since no selection could then succeed.
bool
ACU_UnificationSubproblem2::buildBasis(const UnificationContext& solution, PendingUnificationStack& pending)
{
  int nrSubterms = subterms.length();
  IntSystem system(nrSubterms);
  for (const Vector<int>& row : unifications)
    system.insertEquation(row);
  upperBounds.resize(nrSubterms);
  Vector<Symbol*> stableSymbols(nrSubterms);
  for (int i = 0; i < nrSubterms; ++i)
    classify(i, solution, stableSymbols[i]);
  system.setUpperBounds(upperBounds);
  // A basis can take long to find: Control-C gives it up.
  system.setStopSwitch(&interrupted);

  // Solutions are found oldest first and kept newest first.
  std::vector<Entry> found;
  Vector<int> element;
  while (!interrupted && system.findNextMinimalSolution(element))
    {
      Symbol* stable = nullptr;
      bool clash = false;
      for (int i = 0; i < nrSubterms && !clash; ++i)
        {
          // Each solution becomes one fresh variable, which every subterm it feeds must share. Two
          // subterms with different stable tops could never agree on its value, so the solution is
          // dropped.
          if (element[i] == 0 || stableSymbols[i] == nullptr)
            continue;
          if (stable == nullptr)
            stable = stableSymbols[i];
          else if (stable != stableSymbols[i])
            clash = true;
        }
      if (clash)
        continue;
      // The support recorded here is that of the entries found before this one. Once the order is
      // reversed, those are exactly the entries after it, so it tells what can still be covered if
      // this one is skipped. The index counts kept entries only, leaving no gaps among the BDD
      // variables.
      Entry e{element, accumulatedSupport, static_cast<int>(found.size())};
      for (int i = 0; i < nrSubterms; ++i)
        {
          if (element[i] != 0)
            accumulatedSupport.insert(i);
        }
      found.push_back(std::move(e));
    }
  // A basis cut short by arithmetic overflow still gives genuine
  // unifiers, but not all of them.
  if (system.overflowed())
    pending.flagAsIncomplete(topSymbol);
  basis.assign(found.rbegin(), found.rend());
  if (interrupted || !accumulatedSupport.containsAll(needsCover))
    return false;
  totals.resize(nrSubterms);
  for (int& t : totals)
    t = 0;
  uncovered = needsCover;
  return true;
}

// One BDD variable per entry (its index). A bounded subterm's table t[k]
// holds when the selected entries seen so far give it a total of at most k.
void
ACU_UnificationSubproblem2::buildSelectionBdd()
{
  int nrEntries = static_cast<int>(basis.size());
  BddSession::ensureNrVariables(nrEntries);
  Bdd legal = bdd_true();
  int nrSubterms = subterms.length();
  for (int j = 0; j < nrSubterms; ++j)
    {
      int b = upperBounds[j];
      if (b != INT_MAX)
        {
          Vector<Bdd> table(b + 1);
          for (Bdd& t : table)
            t = bdd_true();
          for (const Entry& e : basis)
            {
              int v = e.element[j];
              if (v == 0)
                continue;
              Bdd x = bdd_ithvar(e.index);
              // k runs downwards so that table[k - v] still describes the entries before this one;
              // going upwards would count the entry twice. With bound 1 and two entries of 1 each,
              // table[1] ends as not both and table[0] as neither.
              for (int k = b; k >= 0; --k)
                table[k] = bdd_ite(x, k - v < 0 ? Bdd(bdd_false()) : table[k - v], table[k]);
            }
          legal &= table[b];
        }
      // A subterm that cannot be the identity needs at least one selected entry that feeds it.
      if (needsCover.contains(j))
        {
          Bdd covered = bdd_false();
          for (const Entry& e : basis)
            {
              if (e.element[j] != 0)
                covered |= bdd_ithvar(e.index);
            }
          legal &= covered;
        }
    }
  if (!topSymbol->leftIdentityCollapseChangesSort())
    {
      // Only maximal selections: adding any unselected entry would make
      // the selection inadmissible.
      Bdd admissible = legal;
      // Each entry must be selected or be impossible to add. The test reads the admissible copy
      // because legal shrinks as the loop runs. If entries 0 and 1 are admissible together,
      // selecting 0 alone is ruled out.
      for (int i = 0; i < nrEntries; ++i)
        legal &= Bdd(bdd_ithvar(i)) | !Bdd(bdd_restrict(admissible, bdd_ithvar(i)));
    }
  assignmentIterator = new BddAssignmentIterator(legal, 0, nrEntries - 1);
}

bool
ACU_UnificationSubproblem2::exceedsBounds(const Entry& e) const
{
  int nrSubterms = subterms.length();
  for (int i = 0; i < nrSubterms; ++i)
    {
      int v = e.element[i];
      // Every total is already within its bound, so only subterms this entry adds to need
      // checking: a bound of 1 with total 1 rejects another 1.
      if (v != 0 && upperBounds[i] != INT_MAX && totals[i] + v > upperBounds[i])
        return true;
    }
  return false;
}

// Depth first over the entries in basis order, taking an entry before
// skipping it; an entry may be skipped only while the entries after it
// can still cover what is uncovered.
bool
ACU_UnificationSubproblem2::nextSelectionWithoutIdentity(bool first)
{
  // totals, uncovered, selection and cursor keep the state of the search between calls. A later
  // call starts by undoing the selection it returned last.
  if (first)
    cursor = 0;
  else if (!backtrack())
    return false;
  int nrEntries = static_cast<int>(basis.size());
  int nrSubterms = subterms.length();
  while (cursor < nrEntries)
    {
      const Entry& e = basis[cursor];
      if (exceedsBounds(e))
        {
          // The entry cannot be taken, so it is passed over if later entries can cover what is
          // missing; otherwise an earlier choice has to change.
          if (e.remainingCoverage.containsAll(uncovered))
            ++cursor;
          else if (!backtrack())
            return false;
          continue;
        }
      for (int i = 0; i < nrSubterms; ++i)
        {
          if (e.element[i] != 0)
            {
              totals[i] += e.element[i];
              uncovered.subtract(i);
            }
        }
      selection.append(cursor);
      ++cursor;
    }
  // Whatever is uncovered can always be covered by the entries from cursor on. With none left,
  // nothing is uncovered, so the selection is complete.
  return true;
}

// Takes back selected entries, the last first, until one can be skipped;
// the search goes on just past it.
bool
ACU_UnificationSubproblem2::backtrack()
{
  int nrSubterms = subterms.length();
  while (!selection.empty())
    {
      int last = selection.length() - 1;
      int position = selection[last];
      selection.contractTo(last);
      const Entry& e = basis[position];
      for (int i = 0; i < nrSubterms; ++i)
        {
          if (e.element[i] != 0)
            {
              totals[i] -= e.element[i];
              // Every subterm needs cover here, because this search runs only when the operator
              // has no identity. A total back at zero therefore always means uncovered.
              if (totals[i] == 0)
                uncovered.insert(i);
            }
        }
      if (e.remainingCoverage.containsAll(uncovered))
        {
          cursor = position + 1;
          return true;
        }
    }
  return false;
}

// The first flag matters only to the depth-first search; the BDD iterator keeps its own place.
bool
ACU_UnificationSubproblem2::nextSelection(bool first)
{
  if (assignmentIterator == nullptr)
    return nextSelectionWithoutIdentity(first);
  if (!assignmentIterator->nextAssignment())
    return false;
  const Vector<signed char>& bits = assignmentIterator->getAssignment();
  selection.contractTo(0);
  int nrEntries = static_cast<int>(basis.size());
  for (int p = 0; p < nrEntries; ++p)
    {
      // Assignment bits go by entry index while selection holds basis positions, and the two run
      // in opposite directions: of three entries, position 0 has index 2. An entry whose bit is
      // not 1 stays out.
      if (bits[basis[p].index] == 1)
        selection.append(p);
    }
  return true;
}

// The first call builds the basis and later calls resume the search. Each true return leaves one
// unifier in solution and pending; a false return after a search puts back the bindings from
// before the first call.
bool
ACU_UnificationSubproblem2::solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending)
{
  // With no rows there is nothing to solve, which counts as one solution on the first call and
  // none afterwards.
  if (unifications.empty())
    return findFirst;
  bool first = false;
  if (findFirst)
    {
      preSolveSubstitution.copyFrom(solution);
      // Bindings of variables to dags of this operator become rows.
      solution.unbindDagsOf(topSymbol, [&](VariableDagNode* v, DagNode* b) {
        // A variable x bound to f(a, b) becomes the row a + b - x = 0, so the binding is solved
        // together with the other equations.
        int nrSubterms = subterms.length();
        multiplicities.resize(nrSubterms);
        for (int k = 0; k < nrSubterms; ++k)
          multiplicities[k] = 0;
        enterArguments(b, 1, solution);
        enterSubterm(v, -1, solution);
        unifications.push_back(multiplicities);
      });
      if (!buildBasis(solution, pending))
        {
          solution.restoreFrom(preSolveSubstitution);
          return false;
        }
      if (topSymbol->getIdentity() != nullptr)
        buildSelectionBdd();
      // Every attempt starts from this state, taken after the bindings became rows.
      // preSolveSubstitution still has those bindings and serves only for giving up.
      savedSubstitution.copyFrom(solution);
      savedPendingState = pending.checkPoint();
      first = true;
    }
  else
    {
      pending.restoreToMark(savedPendingState);
      solution.restoreFrom(savedSubstitution);
    }
  for (;;)
    {
      if (interrupted || !nextSelection(first))
        {
          solution.restoreFrom(preSolveSubstitution);
          return false;
        }
      first = false;
      if (buildUnifier(solution, pending))
        return true;
      // A failed attempt may already have bound some variables or pushed pending problems, so both
      // are undone before the next selection.
      pending.restoreToMark(savedPendingState);
      solution.restoreFrom(savedSubstitution);
    }
}

// Makes one fresh variable per selected entry and equates each subterm with the sum of those that
// feed it. With coefficients 1 and 2 in two entries, a subterm becomes f(z1, z2, z2).
bool
ACU_UnificationSubproblem2::buildUnifier(UnificationContext& solution, PendingUnificationStack& pending)
{
  int nrSelected = selection.length();
  ConnectedComponent* kind = topSymbol->rangeComponent();
  Vector<DagNode*> fresh(nrSelected);
  for (int k = 0; k < nrSelected; ++k)
    fresh[k] = solution.makeFreshVariable(kind);
  int nrSubterms = subterms.length();
  for (int j = 0; j < nrSubterms; ++j)
    {
      DagNode* s = subterms[j];
      int n = 0;
      int only = -1;
      for (int k = 0; k < nrSelected; ++k)
        {
          if (basis[selection[k]].element[j] > 0)
            {
              ++n;
              only = k;
            }
        }
      DagNode* t;
      bool bareVariable = false;
      // No selected entry feeds this subterm, so it takes the identity. Selections cover every
      // subterm that cannot, so this is reached only when an identity exists.
      if (n == 0)
        {
          t = topSymbol->getIdentityDag();
          if (!t->isGround())
            t->computeGroundSubtermSorts();
        }
      else if (n == 1 && basis[selection[only]].element[j] == 1)
        {
          // One copy of one fresh variable is used bare, because a sum must have at least two
          // arguments.
          t = fresh[only];
          bareVariable = true;
        }
      else
        {
          ACU_DagNode* sum = new ACU_DagNode(topSymbol, n);
          int p = 0;
          for (int k = 0; k < nrSelected; ++k)
            {
              int v = basis[selection[k]].element[j];
              if (v > 0)
                {
                  ACU_Pair& pair = sum->pairs()[p++];
                  pair.dag = fresh[k];
                  pair.multiplicity = v;
                }
            }
          // The fresh variables were filled in by selection order, which need not be the argument
          // order a normalised dag requires.
          sum->sortAndMergeArguments();
          t = sum;
        }
      if (!(bareVariable ? s->computeSolvedForm(t, solution, pending) : bindOrSolve(s, t, solution, pending)))
        return false;
    }
  return true;
}
