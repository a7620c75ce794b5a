// Unification problems: set-up, unsorted solutions from the core, and the
// order-sorted unifiers of each through its sort BDD.
#include "search/UnificationProblem.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/unification/FreshVariableGenerator.hh"
#include "core/Module.hh"
#include "core/sorts/Sort.hh"
#include "core/sorts/SortBdds.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "search/UnifierSortAssignments.hh"

// Turns the equations into solver state once, at construction, then hands out unifiers on request.
// Construction stops at an unsafe variable name or an unsupported operator, leaving `wellFormed`
// false, or at an equation without a solved form, leaving only `solvable` false. Later calls lean
// on these flags: `findNextUnifier` reads `solvable` before it touches `sortAssignments`, and the
// destructor frees the solver objects by `wellFormed`.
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
      // One index serves both sides of all equations, so a variable shared between terms has one
      // slot. In f(X, Y) =? g(Y, Z), met in that order, X, Y and Z get 0, 1 and 2.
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
      // `markReachableNodes` skips nulls, so both vectors can be marked while the dags are built
      // one by one, and after an early return.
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
  Vector<Sort*> variableSorts(nrVariables);
  for (int i = 0; i < nrVariables; ++i)
    variableSorts[i] = static_cast<VariableTerm*>(variableIndex.index2Variable(i))->getSort();
  sortAssignments = new UnifierSortAssignments(sortEncoding, generator, variableSorts);
  solution = new Substitution(nrVariables);
  solution->clear(nrVariables);
  // Slots from `nrVariables` up are for fresh variables: with three problem variables, slot 4 is
  // fresh variable 1.
  solvedForm = new UnificationContext(generator, nrVariables, 0);
  solvedForm->clear(nrVariables);
  for (int i = 0; i < nrEquations; ++i)
    {
      // The equations share `solvedForm` and `pending`, so each is solved on top of the bindings
      // of those before it.
      if (!lhsDags[i]->computeSolvedForm(rhsDags[i], *solvedForm, pending))
        return;
    }
  solvable = true;
}

UnificationProblem::~UnificationProblem()
{
  // Outside the test below, because a rejected problem owns its generator too.
  delete generator;
  if (wellFormed)
    {
      delete sortAssignments;
      delete solvedForm;
      delete solution;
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
    solution->markBindings();
}

bool
UnificationProblem::findNextUnifier()
{
  // Unifiers left from the current unsorted solution come first; `pending` is asked for another
  // only when they run out.
  return solvable && sortAssignments->findNextUnifier(pending, started, *solvedForm, *solution);
}

int
UnificationProblem::getNrFreeVariables() const
{
  return sortAssignments == nullptr ? 0 : sortAssignments->getNrFreeVariables();
}
