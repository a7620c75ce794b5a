// The state graph: states, successors and arcs.
#include "search/StateTransitionGraph.hh"

#include "core/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/RewriteConditionState.hh"
#include "core/RewritingContext.hh"
#include "core/Rule.hh"
#include "search/RewriteSearchState.hh"

void
StateTransitionGraph::ArcMap::insert(int target, Rule* rule)
{
  int ruleIndex = rule->getIndexWithinModule();
  int length = arcs.length();
  int i = length;
  // New arcs nearly always go last: a state's successors are mostly new
  // states, numbered in the order found.
  while (i > 0)
    {
      const Arc& a = arcs[i - 1];
      if (a.target < target || (a.target == target && a.rule->getIndexWithinModule() < ruleIndex))
        break;
      if (a.target == target && a.rule == rule)
        return;
      --i;
    }
  arcs.expandTo(length + 1);
  for (int j = length; j > i; --j)
    arcs[j] = arcs[j - 1];
  arcs[i] = {target, rule};
}

Rule*
StateTransitionGraph::ArcMap::firstRule(int target) const
{
  for (const Arc& a : arcs)
    {
      if (a.target == target)
        return a.rule;
      if (a.target > target)
        break;
    }
  return nullptr;
}

StateTransitionGraph::StateTransitionGraph(RewritingContext* initial)
  : initial(initial)
{
  initial->reduce();
  stateOf(initial->root(), -1);
}

StateTransitionGraph::~StateTransitionGraph()
{
  for (State* s : states)
    {
      delete s->pendingRewrites;
      delete s;
    }
  delete initial;
}

int
StateTransitionGraph::stateOf(DagNode* dagNode, int parent)
{
  int index = canonicalDags.insertCanonical(dagNode);
  int length = stateOfDag.length();
  if (index >= length)
    {
      int newLength = canonicalDags.size();
      stateOfDag.expandTo(newLength);
      for (int i = length; i < newLength; ++i)
        stateOfDag[i] = -1;
    }
  int stateNr = stateOfDag[index];
  if (stateNr == -1)
    {
      stateNr = states.length();
      stateOfDag[index] = stateNr;
      states.append(new State(index, parent));
    }
  return stateNr;
}

int
StateTransitionGraph::exploreSuccessor(int stateNr, int index)
{
  State* s = states[stateNr];
  if (index < s->successors.length())
    return s->successors[index];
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
      initial->addCountsFrom(*context);
      context->resetCounts();
      if (!found)
        {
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
      if (RewritingContext::traceNeeded && step->traceAbort())
        {
          delete step;
          return -1;
        }
      initial->addCountsFrom(*step);
      int next = stateOf(step->root(), stateNr);
      delete step;
      s->successors.append(next);
      s->arcs.insert(next, rule);
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
      if (index < s->successors.length())
        return s->successors[index];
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
  RewriteConditionState::setGraphOperations(
    {graphMake, graphDestroy, graphExploreSuccessor, graphStateCount, graphStateDag, graphContext});
}
