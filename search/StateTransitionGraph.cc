// The state graph: states, successors and arcs.
#include "search/StateTransitionGraph.hh"

#include <algorithm>
#include <vector>

#include "core/memory/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/Module.hh"
#include "core/statements/RewriteConditionState.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "search/RewriteSearchState.hh"

// Grows a graph of normal forms one rewrite at a time. exploreSuccessor answers from the recorded
// successors when it can; otherwise it resumes the state's suspended rewrite search, reduces the
// result in a context of its own and lets stateOf find or create its number. Transitions keep rule
// indices, which getStateArcs and getArcRule turn back into rules. The functions at the end pass
// the same operations to rewrite conditions as plain function pointers.
Rule*
StateTransitionGraph::ArcMap::firstRule(int target) const
{
  for (const Arc& a : arcs)
    {
      if (a.target == target)
        return a.rule;
      // Arcs ascend by target, so a larger one ends the scan: looking for 3 among 1, 1, 4 stops at
      // 4.
      if (a.target > target)
        break;
    }
  return nullptr;
}

StateTransitionGraph::StateTransitionGraph(RewritingContext* initial)
  : initial(initial),
    rules(nullptr)
{
  initial->reduce();
  // States are numbered in order of creation, so this first one is 0; it has no parent, hence -1.
  stateOf(initial->root(), -1);
}

StateTransitionGraph::~StateTransitionGraph()
{
  for (State* s : states)
    {
      // Each pending search owns a subcontext made from the initial context, which is therefore
      // deleted last.
      delete s->pendingRewrites;
      // States are built by placement new inside raw blocks, so their destructors run by hand
      // before the blocks are released.
      s->~State();
    }
  for (State* block : stateBlocks)
    ::operator delete(block);
  delete initial;
}

int
StateTransitionGraph::stateOf(DagNode* dagNode, int parent)
{
  int index = canonicalDags.insertCanonical(dagNode);
  int length = stateOfDag.length();
  if (index >= length)
    {
      // One insertion can add several canonical dags, since subterms are interned too. If the
      // table had 5 entries and the set now has 8, entries 5 to 7 start as -1.
      int newLength = canonicalDags.size();
      stateOfDag.expandTo(newLength);
      for (int i = length; i < newLength; ++i)
        stateOfDag[i] = -1;
    }
  int stateNr = stateOfDag[index];
  // The dag may be long known and still not be a state: when f(a) rewrites to a, the entry for a
  // exists as a subterm but holds -1.
  if (stateNr == -1)
    {
      stateNr = states.length();
      stateOfDag[index] = stateNr;
      int slot = stateNr % STATES_PER_BLOCK;
      // State 511 fills the last slot of the first block and state 512 opens the second. Blocks do
      // not move, so a State pointer stays valid while more states are added.
      if (slot == 0)
        stateBlocks.append(static_cast<State*>(::operator new(STATES_PER_BLOCK * sizeof(State))));
      states.append(new (stateBlocks[stateBlocks.length() - 1] + slot) State(index, parent));
    }
  return stateNr;
}

int
StateTransitionGraph::ruleIndexOf(Rule* rule)
{
  // Fetched once, from the first rule that makes a transition; until then there are no successors,
  // so the null list is not read.
  if (rules == nullptr)
    rules = &rule->getModule()->getRules();
  return rule->getIndexWithinModule();
}

StateTransitionGraph::ArcMap
StateTransitionGraph::getStateArcs(int stateNr) const
{
  const Vector<Transition>& successors = states[stateNr]->successors;
  // Sorting a copy keeps the discovery order that successor indices depend on. Found as (2,5),
  // (1,3), (2,5), (2,0), the pairs come out as (1,3), (2,0), (2,5). Only successors explored so
  // far are included.
  std::vector<Transition> sorted(successors.begin(), successors.end());
  std::sort(sorted.begin(), sorted.end(), [](const Transition& x, const Transition& y) {
    return x.target < y.target || (x.target == y.target && x.ruleIndex < y.ruleIndex);
  });
  ArcMap arcMap;
  for (std::size_t i = 0; i < sorted.size(); ++i)
    {
      if (i > 0 && sorted[i].target == sorted[i - 1].target && sorted[i].ruleIndex == sorted[i - 1].ruleIndex)
        continue;
      arcMap.arcs.append({sorted[i].target, (*rules)[sorted[i].ruleIndex]});
    }
  return arcMap;
}

Rule*
StateTransitionGraph::getArcRule(int stateNr, int target) const
{
  // The unsorted list is scanned for the smallest rule index, giving the same rule as
  // ArcMap::firstRule without building the map.
  int best = -1;
  for (const Transition& t : states[stateNr]->successors)
    {
      if (t.target == target && (best == -1 || t.ruleIndex < best))
        best = t.ruleIndex;
    }
  return best == -1 ? nullptr : (*rules)[best];
}

int
StateTransitionGraph::exploreSuccessor(int stateNr, int index)
{
  State* s = states[stateNr];
  if (index < s->successors.length())
    return s->successors[index].target;
  if (s->exhausted)
    return -1;
  if (s->pendingRewrites == nullptr)
    {
      RewritingContext* c = initial->makeSubcontext(getStateDag(stateNr), RewritingContext::UNSPECIFIED);
      s->pendingRewrites =
        new RewriteSearchState(c,
                               -1,
                               PositionState::OWNS_CONTEXT | PositionState::MARK_UNSTACKABLE
                                 | PositionState::MARK_UNREWRITABLE,
                               0,
                               PositionState::UNBOUNDED);
    }
  RewriteSearchState* rewrites = s->pendingRewrites;
  RewritingContext* context = rewrites->getContext();
  for (;;)
    {
      bool found = rewrites->findNextRewrite();
      // Work is moved over even when no rewrite was found, because failed matching counts too and
      // the context is about to be deleted.
      initial->addCountsFrom(*context);
      context->resetCounts();
      if (!found)
        {
          // Deleting the search also deletes its context, and the exhausted flag keeps a later
          // call from starting the enumeration again.
          delete rewrites;
          s->pendingRewrites = nullptr;
          s->exhausted = true;
          return -1;
        }
      Rule* rule = rewrites->getRule();
      if (RewritingContext::traceNeeded)
        {
          context->traceBeforeRule(rewrites->getCurrentDag(), rule);
          if (context->traceAbort())
            return -1;
        }
      // newTop is the whole rewritten dag, which becomes the next state; extendedReplacement is
      // used only for tracing.
      auto [newTop, extendedReplacement] =
        rewrites->rebuildDag(rewrites->getReplacement(), rewrites->getExtension(), rewrites->getCurrentIndex());
      RewritingContext* step = initial->makeSubcontext(newTop, RewritingContext::UNSPECIFIED);
      initial->incrementRlCount();
      if (RewritingContext::traceNeeded)
        {
          context->traceAfterRule(extendedReplacement);
          if (context->traceAbort())
            {
              delete step;
              return -1;
            }
        }
      step->reduce();
      // An aborted reduction may have stopped short of the normal form, so its result must not be
      // recorded as a state.
      if (RewritingContext::traceNeeded && step->traceAbort())
        {
          delete step;
          return -1;
        }
      initial->addCountsFrom(*step);
      // The root is interned while the step context still exists; afterwards the state is reached
      // through canonicalDags.
      int next = stateOf(step->root(), stateNr);
      delete step;
      s->successors.append({next, ruleIndexOf(rule)});
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
      // Asking in order needs one new rewrite per call: with 2 successors known, index 2 is
      // answered after one more.
      if (index < s->successors.length())
        return s->successors[index].target;
    }
}

namespace
{
StateTransitionGraph*
graphMake(RewritingContext* initial)
{
  return new StateTransitionGraph(initial);
}

void
graphDestroy(StateTransitionGraph* graph)
{
  delete graph;
}

int
graphExploreSuccessor(StateTransitionGraph* graph, int stateNr, int index)
{
  return graph->exploreSuccessor(stateNr, index);
}

int
graphStateCount(const StateTransitionGraph* graph)
{
  return graph->getStateCount();
}

DagNode*
graphStateDag(const StateTransitionGraph* graph, int stateNr)
{
  return graph->getStateDag(stateNr);
}

RewritingContext*
graphContext(const StateTransitionGraph* graph)
{
  return graph->getContext();
}
}  // namespace

void
StateTransitionGraph::registerGraphOperations()
{
  // The functions are listed by position, so their order must follow that of the structure's
  // members.
  RewriteConditionState::setGraphOperations(
    {graphMake, graphDestroy, graphExploreSuccessor, graphStateCount, graphStateDag, graphContext});
}
