// Variant narrowing steps at one variant.
#include "search/VariantNarrowingSearchState.hh"

#include "core/DagNode.hh"
#include "core/statements/Equation.hh"
#include "core/Module.hh"
#include "core/memory/RootContainer.hh"
#include "core/RewritingContext.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Diagnostics.hh"
#include "search/NarrowingUnificationProblem.hh"
#include "search/UnifierFilter.hh"

namespace
{
// The dags of a new variant while a trace hook runs: the hook may enter
// the debugger, whose commands may collect garbage, and nothing else holds
// them yet.
class VariantInTrace : public SimpleRootContainer
{
public:
  // The vector is kept by reference, so this object must not outlive the caller's bindings; it is
  // meant for the span of one trace call.
  VariantInTrace(const Vector<DagNode*>& bindings, DagNode* term, DagNode* replacement)
    : bindings(bindings),
      term(term),
      replacement(replacement)
  {
  }

  void
  markReachableNodes() override
  {
    for (DagNode* d : bindings)
      d->mark();
    term->mark();
    replacement->mark();
  }

private:
  const Vector<DagNode*>& bindings;
  DagNode* term;
  DagNode* replacement;
};
}  // namespace

// All the unification happens here; getNextVariant only turns stored unifiers into variants. The
// bindings, the blockers and the variable info are kept as references, so the caller must keep
// them alive and unchanged as long as this state exists.
VariantNarrowingSearchState::VariantNarrowingSearchState(RewritingContext* context,
                                                         const Vector<DagNode*>& variantSubstitution,
                                                         const Vector<DagNode*>& constraintDags,
                                                         FreshVariableGenerator* generator,
                                                         int variableFamily,
                                                         const NarrowingVariableInfo& termVariables,
                                                         bool unificationMode)
  : PositionState(context->root(), 0, 0, UNBOUNDED),
    context(context),
    variantSubstitution(variantSubstitution),
    constraintDags(constraintDags),
    generator(generator),
    termVariables(termVariables),
    newBindings(termVariables.getNrVariables())
{
  int nrTermVariables = termVariables.getNrVariables();
  // Slots are the term variables' indices, as in the blockers. Variables that only blockers have
  // lie beyond the variant's bindings, are never bound later and stay cleared.
  newBindings.clear(nrTermVariables);
  DagNode* root = context->root();
  module = root->symbol()->getModule();
  firstSlot = module->getMinimumSubstitutionSize();
  // Variables are numbered from firstSlot up, leaving the lower slots to the equation: with
  // firstSlot 5, the third dag variable sits in slot 7. A true result means that no variable was
  // found, which is remembered as the ground flag.
  if (!root->isGround() && root->indexVariables(dagVariables, firstSlot))
    root->setGround();
  // This must precede the loop below: the count passed covers the variant term's own variables,
  // before the bindings add theirs.
  filter = new UnifierFilter(firstSlot, dagVariables.getNrVariables());
  for (DagNode* d : variantSubstitution)
    {
      if (!d->isGround() && d->indexVariables(dagVariables, firstSlot))
        d->setGround();
    }
  if (unificationMode)
    {
      RawDagArgumentIterator* a = root->arguments();
      DagNode* lhs = a->argument();
      a->next();
      DagNode* rhs = a->argument();
      delete a;
      NarrowingUnificationProblem problem(lhs, rhs, dagVariables, generator, variableFamily);
      // Equation index -1 marks a unifier of the two sides, which getNextVariant hands out without
      // a term.
      collectUnifiers(problem, 0, -1);
    }
  const Vector<Equation*>& allEquations = module->getEquations();
  while (!interrupted && findNextPosition())
    {
      DagNode* d = getCurrentDag();
      Symbol* symbol = d->symbol();
      if (dynamic_cast<VariableSymbol*>(symbol) != nullptr)
        continue;
      // A stable symbol stays on top under instantiation, so its own equations suffice. Another
      // symbol may give way to a different top, so the whole module's equations are tried, and the
      // kind test below drops those that cannot fit.
      const Vector<Equation*>& equations = symbol->isStable() ? symbol->getEquations() : allEquations;
      ConnectedComponent* kind = symbol->rangeComponent();
      for (Equation* e : equations)
        {
          if (!e->isVariant() || e->getLhs()->getComponent() != kind)
            continue;
          NarrowingUnificationProblem problem(e, d, dagVariables, generator, variableFamily);
          collectUnifiers(problem, getCurrentIndex(), e->getIndexWithinModule());
        }
    }
}

VariantNarrowingSearchState::~VariantNarrowingSearchState()
{
  delete filter;
}

bool
VariantNarrowingSearchState::reducible(DagNode* d)
{
  // The sort is computed first because the reducibility test works on a dag whose sort is known,
  // and freshly instantiated dags may have none yet.
  if (d->getSortIndex() == Sort::SORT_UNKNOWN)
    d->symbol()->normalizeAndComputeSort(d, *context);
  return d->reducibleByVariantEquation(*context);
}

// Keeps a unifier only if it binds every dag variable to something irreducible, since a reducible
// binding would repeat what another narrowing step covers. Both indices travel with the unifier,
// so that getNextVariant can rebuild the step.
void
VariantNarrowingSearchState::collectUnifiers(NarrowingUnificationProblem& problem,
                                             int positionIndex,
                                             int equationIndex)
{
  int nrVariables = dagVariables.getNrVariables();
  // Control-C ends the collection (the variant search is over then).
  while (!interrupted && problem.findNextUnifier())
    {
      Substitution* unifier = problem.getSolution();
      bool rejected = false;
      for (int i = 0; i < nrVariables && !rejected; ++i)
        {
          DagNode* binding = unifier->value(firstSlot + i);
          // A variable the unifier leaves unbound has a null value and cannot cause a rejection.
          rejected = binding != nullptr && reducible(binding);
        }
      if (!rejected)
        filter->addUnifier(*unifier, positionIndex, equationIndex);
    }
  incomplete = incomplete || problem.isIncomplete();
}

// Composes each surviving unifier with the variant's bindings until one passes the irreducibility
// checks. Rejected unifiers are consumed, so one call may go through several.
bool
VariantNarrowingSearchState::getNextVariant(DagNode*& newVariantTerm, Vector<DagNode*>& newVariantSubstitution)
{
  int nrBindings = variantSubstitution.length();
  Substitution* unifier;
  int positionIndex;
  int equationIndex;
  while (filter->nextRetainedUnifier(unifier, positionIndex, equationIndex))
    {
      newVariantSubstitution.resize(nrBindings);
      bool rejected = false;
      for (int i = 0; i < nrBindings && !rejected; ++i)
        {
          DagNode* binding = variantSubstitution[i];
          // A ground binding cannot be changed by the unifier, so it is carried over without a new
          // check.
          if (!binding->isGround())
            {
              // A null instance means that nothing changed, and the old dag is reused. For
              // example, X bound to f(Y) with a unifier taking Y to a gives X bound to f(a).
              if (DagNode* instance = binding->instantiate(*unifier))
                binding = instance;
              rejected = reducible(binding);
            }
          newVariantSubstitution[i] = binding;
          newBindings.bind(i, binding);
        }
      for (int i = 0; i < constraintDags.length() && !rejected; ++i)
        {
          DagNode* blocker = constraintDags[i];
          if (blocker->isGround())
            continue;
          // Blockers that are ground or that the bindings leave unchanged need no test here:
          // VariantSearch already found them irreducible before it started.
          if (DagNode* instance = blocker->instantiate(newBindings))
            rejected = reducible(instance);
        }
      if (rejected)
        continue;
      if (equationIndex == -1)
        {
          newVariantTerm = nullptr;
          return true;
        }
      Equation* equation = module->getEquations()[equationIndex];
      DagNode* replacement = equation->getRhsBuilder().construct(*unifier);
      // Puts the replacement at the narrowed position and applies the unifier to the rest of the
      // term; the last slot passed is inclusive.
      newVariantTerm = rebuildAndInstantiateDag(replacement, *unifier, firstSlot,
                                                firstSlot + dagVariables.getNrVariables() - 1, positionIndex);
      // Clears the slots between the equation's protected variables and the dag variables, once
      // the right-hand side is built. With 2 protected variables and firstSlot 5, slots 2 to 4
      // become null, and the bindings the trace receives remain.
      for (int i = equation->getNrProtectedVariables(); i < firstSlot; ++i)
        unifier->bind(i, nullptr);
      if (RewritingContext::traceNeeded)
        {
          VariantInTrace keep(newVariantSubstitution, newVariantTerm, replacement);
          context->traceVariantNarrowingStep(equation, variantSubstitution, getCurrentDag(positionIndex), replacement,
                                             dagVariables, unifier, newVariantTerm, newVariantSubstitution,
                                             termVariables);
          // An aborted step is neither counted nor handed out.
          if (context->traceAbort())
            return false;
        }
      context->incrementVariantNarrowingCount();
      return true;
    }
  return false;
}
