// Folding variant narrowing, layer by layer.
#include "search/VariantSearch.hh"

#include "core/DagNode.hh"
#include "core/unification/FreshVariableGenerator.hh"
#include "core/RewritingContext.hh"
#include "core/Substitution.hh"
#include "core/Symbol.hh"
#include "core/variable/VariableDagNode.hh"
#include "foundation/Diagnostics.hh"
#include "search/FreshVariableSource.hh"
#include "search/VariantNarrowingSearchState.hh"

// Sets up variant 0 and the first frontier. The early returns leave the frontier empty, so the
// search then ends after whatever the folder already holds, which is nothing except in the case of
// equal sides.
VariantSearch::VariantSearch(RewritingContext* initial,
                             const Vector<DagNode*>& constraintDags,
                             FreshVariableGenerator* generator,
                             bool unificationMode,
                             bool irredundant)
  : initial(initial),
    constraintDags(constraintDags),
    generator(generator),
    unificationMode(unificationMode)
{
  DagNode* root = initial->root();
  if (!root->isGround() && root->indexVariables(termVariables, 0))
    root->setGround();
  // Taken before the blockers add their own variables, because this count fixes the number of
  // bindings in a variant and lets getNextUnifier tell unifiers from variants.
  variableCount = termVariables.getNrVariables();
  for (int i = 0; i < variableCount; ++i)
    {
      VariableDagNode* v = termVariables.index2Variable(i);
      if (generator->isUnsafeVariableName(v->id()))
        {
          IssueWarning("unsafe variable name " << quoted(static_cast<DagNode*>(v)) << " in variant "
                                                << (unificationMode ? "unification" : "narrowing") << " problem.");
          return;
        }
    }
  // Works on the member copy, not the parameter of the same name, since the copy is what
  // markReachableNodes protects. Blocker variables shared with the term get the same index, so the
  // variant's bindings apply to both.
  for (DagNode* blocker : this->constraintDags)
    {
      if (!blocker->isGround() && blocker->indexVariables(termVariables, 0))
        blocker->setGround();
      if (blocker->getSortIndex() == Sort::SORT_UNKNOWN)
        blocker->symbol()->normalizeAndComputeSort(blocker, *initial);
      if (blocker->reducibleByVariantEquation(*initial))
        {
          IssueAdvisory("Irreducibility constraint " << blocker << " is itself reducible by a variant equation.");
          return;
        }
    }
  Substitution renaming(variableCount);
  for (int i = 0; i < variableCount; ++i)
    {
      VariableDagNode* v = termVariables.index2Variable(i);
      int name = generator->makeFreshVariableName(i, FreshVariableSource::HASH_FAMILY);
      DagNode* fresh = new VariableDagNode(v->symbol(), name, i);
      renaming.bind(i, fresh);
      // Appending at once makes the new dag reachable for the collector while the rest of the
      // setup allocates.
      variantInProgress.append(fresh);
    }
  DagNode* start = root;
  if (!root->isGround())
    {
      // Instantiation gives null when it changes nothing, and the root then serves as it is.
      if (DagNode* instance = root->instantiate(renaming))
        start = instance;
    }
  RewritingContext* context = initial->makeSubcontext(start, RewritingContext::UNSPECIFIED);
  context->reduce();
  if (stopRequested())
    {
      // Aborted: the term is only where the reduction stopped, and the
      // search hands out nothing.
      initial->addCountsFrom(*context);
      delete context;
      variantInProgress.contractTo(0);
      return;
    }
  DagNode* reduced = context->root();
  if (unificationMode)
    {
      RawDagArgumentIterator* a = reduced->arguments();
      DagNode* lhs = a->argument();
      a->next();
      DagNode* rhs = a->argument();
      delete a;
      if (lhs->equal(rhs))
        {
          // The identity is the one variant unifier; nothing is expanded.
          folder.addVariant(variantInProgress, 0, -1);
          variantInProgress.contractTo(0);
          initial->addCountsFrom(*context);
          delete context;
          return;
        }
    }
  // The term goes last, after the bindings: for two variables a variant has length 3, a variant
  // unifier length 2.
  variantInProgress.append(reduced);
  initial->addCountsFrom(*context);
  delete context;
  folder.addVariant(variantInProgress, 0, -1);
  variantInProgress.contractTo(0);
  frontier.append(0);
  // Without this, a variant could be handed out and later be subsumed by one from a deeper layer.
  // Running every layer first lets the folder evict such variants before the first is returned,
  // but it does not end if the layers never run out.
  if (irredundant)
    {
      while (!frontier.empty() && !stopRequested())
        expandLayer();
    }
}

VariantSearch::~VariantSearch()
{
  delete generator;
  delete initial;
}

bool
VariantSearch::stopRequested() const
{
  return interrupted || initial->traceAbort();
}

void
VariantSearch::expandLayer()
{
  for (int number : frontier)
    {
      // A variant found earlier in this layer may have evicted this one since it was queued; its
      // descendants are then not wanted either.
      if (!folder.isRetained(number))
        continue;
      if (!stopRequested())
        expandVariant(number);
      if (stopRequested())
        {
          // Emptying both lists is what ends the search for good: nextRetained expands nothing
          // once the frontier is empty.
          frontier.contractTo(0);
          nextFrontier.contractTo(0);
          return;
        }
    }
  frontier.swap(nextFrontier);
  nextFrontier.contractTo(0);
  // Alternating between the two families keeps a layer's fresh variables apart from those in the
  // variants it expands.
  currentFamily = 1 - currentFamily;
}

void
VariantSearch::expandVariant(int number)
{
  // The folder keeps the variant being expanded (it is an ancestor of
  // everything found here), so the copy's dags stay protected.
  Vector<DagNode*> variant(folder.getVariant(number));
  // Only variants with a term enter a frontier, so the last element is the term and the rest are
  // bindings.
  int nrBindings = variant.length() - 1;
  DagNode* variantTerm = variant[nrBindings];
  variant.contractTo(nrBindings);
  RewritingContext* narrowingContext = initial->makeSubcontext(variantTerm, RewritingContext::UNSPECIFIED);
  {
    // The state refers to the context and to the local vector, so its block closes before the
    // context is deleted.
    VariantNarrowingSearchState state(narrowingContext, variant, constraintDags, generator, currentFamily,
                                      termVariables, unificationMode);
    DagNode* newTerm;
    Vector<DagNode*> newBindings;
    while (state.getNextVariant(newTerm, newBindings))
      {
        // Makes the new bindings reachable before the reduction below, which may collect garbage.
        variantInProgress = newBindings;
        // The number is used up even if the folder drops the variant, so retained numbers can have
        // gaps; returnOrder turns them into gapless positions.
        int e = nextVariantNumber++;
        if (newTerm != nullptr)
          {
            RewritingContext* context = initial->makeSubcontext(newTerm, RewritingContext::UNSPECIFIED);
            context->reduce();
            variantInProgress.append(context->root());
            // An aborted reduction gives no variant, just where it stopped.
            if (!stopRequested() && folder.addVariant(variantInProgress, e, number))
              nextFrontier.append(e);
            initial->addCountsFrom(*context);
            delete context;
          }
        else
          folder.addVariant(variantInProgress, e, number);
        variantInProgress.contractTo(0);
        if (stopRequested())
          break;
      }
    incomplete = incomplete || state.isIncomplete();
  }
  initial->addCountsFrom(*narrowingContext);
  delete narrowingContext;
}

const Vector<DagNode*>*
VariantSearch::nextRetained(int& freeVariableCount, int* parent, bool* moreInLayer)
{
  int number;
  const Vector<DagNode*>* v = folder.findNextVariant(freeVariableCount, &number, parent, moreInLayer);
  // A layer may add nothing that the folder retains, so layers are expanded until a variant turns
  // up or the frontier runs dry.
  while (v == nullptr)
    {
      if (frontier.empty() || stopRequested())
        return nullptr;
      expandLayer();
      v = folder.findNextVariant(freeVariableCount, &number, parent, moreInLayer);
    }
  // If variants 0 and 3 are the first two handed out, they get positions 0 and 1, and a child of 3
  // later reports parent 1.
  returnOrder[number] = returnedCount++;
  return v;
}

const Vector<DagNode*>*
VariantSearch::getNextVariant(int& freeVariableCount, int& parentNumber, bool& moreInLayer)
{
  if (stopRequested())
    return nullptr;
  int parent;
  const Vector<DagNode*>* v = nextRetained(freeVariableCount, &parent, &moreInLayer);
  if (v != nullptr)
    {
      auto i = returnOrder.find(parent);
      // Variant 0 has parent -1, which is never a key here, so it reports -1. On a null result
      // parentNumber is left untouched.
      parentNumber = i == returnOrder.end() ? -1 : i->second;
    }
  return v;
}

const Vector<DagNode*>*
VariantSearch::getLastReturnedVariant(int& freeVariableCount, int& parentNumber, bool& moreInLayer)
{
  int parent;
  const Vector<DagNode*>* v = folder.getLastReturnedVariant(freeVariableCount, &parent, &moreInLayer);
  if (v != nullptr)
    {
      auto i = returnOrder.find(parent);
      parentNumber = i == returnOrder.end() ? -1 : i->second;
    }
  return v;
}

const Vector<DagNode*>*
VariantSearch::getNextUnifier(int& freeVariableCount)
{
  for (;;)
    {
      if (stopRequested())
        return nullptr;
      const Vector<DagNode*>* v = nextRetained(freeVariableCount, nullptr, nullptr);
      // Variants with a term are one longer and are skipped, though each still takes a position in
      // the return order.
      if (v == nullptr || v->length() == variableCount)
        return v;
    }
}

// The folder is a root container itself, so only the variant under construction and the blockers
// need marking here.
void
VariantSearch::markReachableNodes()
{
  for (DagNode* d : variantInProgress)
    d->mark();
  for (DagNode* d : constraintDags)
    d->mark();
}
