// Depth-first narrowing search with a goal, or proposing every new term.
#include "search/NarrowingSequenceSearch.hh"

#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "core/unification/FreshVariableGenerator.hh"
#include "core/unification/NarrowingVariableInfo.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/Substitution.hh"
#include "core/variable/VariableDagNode.hh"
#include "foundation/Diagnostics.hh"
#include "search/FreshVariableSource.hh"
#include "search/MatchSearchState.hh"
#include "search/NarrowingSearchState.hh"
#include "search/Pattern.hh"

// Explores narrowing sequences depth first on a stack of one-step states. findNextMatch obtains a
// state from findNextCandidate or findNextNormalForm, both of which extend the path through
// narrowTop, and then drains the goal's matches on that state's term before asking for another.
// The set of seen normal forms is shared by all branches, so a term reached twice is dropped
// wherever it recurs. Once finished is set, by exhaustion or by a stop request, findNextMatch
// returns false for good.
NarrowingSequenceSearch::NarrowingSequenceSearch(RewritingContext* initial,
                                                 int searchType,
                                                 Pattern* goal,
                                                 int maxDepth,
                                                 int narrowingFlags,
                                                 FreshVariableGenerator* generator)
  : initial(initial),
    goal(goal),
    maxDepth(searchType == ONE_STEP ? 1 : maxDepth),
    narrowingFlags(narrowingFlags),
    generator(generator),
    offerInitial(searchType == ANY_STEPS),
    wantNormalForms(searchType == NORMAL_FORM)
{
  DagNode* root = initial->root();
  DagNode* start = root;
  if (!root->isGround())
    {
      // Indices start at 0 here, unlike in the states, because the renaming substitution has
      // exactly one slot per variable.
      NarrowingVariableInfo variables;
      if (root->indexVariables(variables, 0))
        root->setGround();
      else
        {
          int nrVariables = variables.getNrVariables();
          Substitution renaming(nrVariables);
          for (int i = 0; i < nrVariables; ++i)
            {
              VariableDagNode* v = variables.index2Variable(i);
              int name = generator->makeFreshVariableName(i, FreshVariableSource::HASH_FAMILY);
              renaming.bind(i, new VariableDagNode(v->symbol(), name, i));
            }
          // A null result leaves the original root as the start term.
          if (DagNode* instance = root->instantiate(renaming))
            start = instance;
        }
    }
  RewritingContext* context = initial->makeSubcontext(start, RewritingContext::UNSPECIFIED);
  context->reduce();
  // Entered before any step, so that a sequence leading back to the initial term does not propose
  // it again.
  seenStates.insertDag(context->root());
  pathStack.append(new NarrowingSearchState(
    context, generator, FreshVariableSource::PERCENT_FAMILY, -1, narrowingFlags, 0, PositionState::UNBOUNDED));
}

NarrowingSequenceSearch::~NarrowingSequenceSearch()
{
  // The matcher is created without OWNS_PATTERN, so the goal is deleted separately, after the
  // matcher built on it. The states delete their own contexts, which are subcontexts of the
  // initial one, before that goes too.
  delete goalMatcher;
  delete goal;
  for (NarrowingSearchState* s : pathStack)
    delete s;
  delete generator;
  delete initial;
}

RewritingContext*
NarrowingSequenceSearch::getStateContext() const
{
  return pathStack[pathStack.length() - 1]->getContext();
}

const Substitution*
NarrowingSequenceSearch::getSubstitution() const
{
  return goalMatcher->getContext();
}

bool
NarrowingSequenceSearch::stopRequested()
{
  // Latches the stop in finished, so a later call cannot resume from a half-done step.
  if (interrupted || initial->traceAbort())
    finished = true;
  return finished;
}

void
NarrowingSequenceSearch::pop()
{
  int top = pathStack.length() - 1;
  // The flag must be saved before the state is deleted, or the search would lose the fact that
  // unifiers may be missing.
  incomplete = incomplete || pathStack[top]->isIncomplete();
  delete pathStack[top];
  pathStack.contractTo(top);
}

RewritingContext*
NarrowingSequenceSearch::narrowTop(int index, bool countSteps, bool& stopped)
{
  stopped = false;
  NarrowingSearchState* state = pathStack[index];
  for (;;)
    {
      bool found = state->findNextNarrowing();
      // Tested before the result is used: null with stopped false tells the callers that the state
      // is exhausted and may be popped, which an interrupted enumeration does not prove.
      if (stopRequested())
        {
          stopped = true;
          return nullptr;
        }
      if (!found)
        return nullptr;
      DagNode* replacement;
      DagNode* narrowed = state->getNarrowedDag(replacement);
      RewritingContext* stateContext = state->getContext();
      if (RewritingContext::traceNeeded)
        {
          // The hook may enter the debugger, whose commands may collect
          // garbage; nothing else holds the new dags yet.
          DagRoot keepNarrowed(narrowed);
          DagRoot keepReplacement(replacement);
          stateContext->traceNarrowingStep(state->getRule(), state->getCurrentDag(), replacement,
                                           &state->getDagVariables(), state->getUnifier(), narrowed);
          if (stopRequested())
            {
              stopped = true;
              return nullptr;
            }
        }
      if (countSteps)
        initial->incrementNarrowingCount();
      RewritingContext* context = initial->makeSubcontext(narrowed, RewritingContext::UNSPECIFIED);
      context->reduce();
      if (countSteps)
        initial->addCountsFrom(*context);
      // Reduction ran since the last test. Stopping here keeps a term whose reduction may have
      // been cut short out of seenStates.
      if (stopRequested())
        {
          delete context;
          stopped = true;
          return nullptr;
        }
      if (seenStates.dagIndex(context->root()) == -1)
        {
          seenStates.insertDag(context->root());
          return context;
        }
      delete context;
      // A duplicate is not returned, yet it proves that the state has a narrowing and so is no
      // normal form.
      if (wantNormalForms)
        topUnnarrowed = false;
    }
}

bool
NarrowingSequenceSearch::findNextCandidate()
{
  // The initial state is already on the stack, so offering it takes no step.
  if (offerInitial)
    {
      offerInitial = false;
      return true;
    }
  int i = pathStack.length() - 1;
  for (;;)
    {
      // Index i equals the number of steps taken. With maxDepth 1, state 0 is narrowed, while
      // state 1 is proposed and then popped unexpanded.
      if (maxDepth == -1 || i < maxDepth)
        {
          bool stopped;
          if (RewritingContext* context = narrowTop(i, false, stopped))
            {
              // The subtraction swaps families 0 and 1, so a state shares its family with its
              // grandparent but not with its parent.
              int family = 1 - pathStack[i]->getVariableFamily();
              pathStack.append(new NarrowingSearchState(
                context, generator, family, -1, narrowingFlags, 0, PositionState::UNBOUNDED));
              return true;
            }
          if (stopped)
            return false;
        }
      pop();
      // Here i is still the index of the state just popped, so 0 means that the initial state is
      // gone.
      if (i == 0)
        {
          finished = true;
          return false;
        }
      --i;
    }
}

bool
NarrowingSequenceSearch::findNextNormalForm()
{
  // The normal form handed out last stays on the stack until this call, so that the caller can
  // read its context. The flag is initially true, so the first call pops nothing.
  if (!topUnnarrowed)
    {
      pop();
      if (pathStack.empty())
        {
          finished = true;
          return false;
        }
    }
  for (;;)
    {
      int i = pathStack.length() - 1;
      RewritingContext* context = nullptr;
      bool stopped = false;
      if (maxDepth != -1 && i == maxDepth)
        {
          // A state at the depth bound is a normal form only when it has no
          // narrowing at all; otherwise it is given up without expanding it.
          if (pathStack[i]->findNextNarrowing())
            topUnnarrowed = false;
          // A stop must be noticed before topUnnarrowed is trusted, since an interrupted test
          // would look like a state without narrowings.
          stopped = stopRequested();
        }
      else
        context = narrowTop(i, true, stopped);
      if (stopped)
        return false;
      if (context != nullptr)
        {
          int family = 1 - pathStack[i]->getVariableFamily();
          pathStack.append(
            new NarrowingSearchState(context, generator, family, -1, narrowingFlags, 0, PositionState::UNBOUNDED));
          topUnnarrowed = true;
          continue;
        }
      // The flag is true only for a state that has yielded nothing. It stays false while the path
      // is popped, which is right for the parents: each has yielded the child above it.
      if (topUnnarrowed)
        {
          topUnnarrowed = false;
          return true;
        }
      pop();
      if (pathStack.empty())
        {
          finished = true;
          return false;
        }
    }
}

bool
NarrowingSequenceSearch::findNextMatch()
{
  if (finished)
    return false;
  for (;;)
    {
      if (goalMatcher != nullptr)
        {
          if (goalMatcher->findNextMatch())
            return true;
          delete goalMatcher;
          goalMatcher = nullptr;
        }
      bool found = wantNormalForms ? findNextNormalForm() : findNextCandidate();
      if (!found)
        return false;
      if (goal == nullptr)
        {
          // With terms of 2 and then 3 variables, the offset is 0 for the first and 2 for the
          // second, and the total ends at 5.
          variableTotalBefore = variableTotal;
          variableTotal += pathStack[pathStack.length() - 1]->getDagVariables().getNrVariables();
          return true;
        }
      // The matcher deletes its context, so it gets a separate one; the state's own context is
      // still needed for further narrowing.
      RewritingContext* matchContext =
        initial->makeSubcontext(getStateContext()->root(), RewritingContext::UNSPECIFIED);
      goalMatcher = new MatchSearchState(matchContext, goal, PositionState::OWNS_CONTEXT, 0, -1);
    }
}
