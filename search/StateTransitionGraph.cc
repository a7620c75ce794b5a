// The state graph: states, and the enumeration of one-step rewrites.
#include "search/StateTransitionGraph.hh"

#include "core/ConditionState.hh"
#include "core/DagNode.hh"
#include "core/ExtensionInfo.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewriteConditionState.hh"
#include "core/RewritingContext.hh"
#include "core/Rule.hh"
#include "core/Subproblem.hh"

// The one-step rewrites of one state, found one at a time. Its context has
// the state's dag as root, so that the positions (subterms of that dag) and
// the bindings of the match in progress survive collections.
class StateTransitionGraph::Enumeration
{
public:
  Enumeration(RewritingContext* parent, DagNode* state);
  ~Enumeration();

  // The next rewrite: true with the redex, the rule and the whole rebuilt
  // dag; false when there is none left.
  bool findNextRewrite();

  RewritingContext* getContext() const { return context; }
  DagNode* getRedex() const { return positions[positionIndex].getNode(); }
  Rule* getRule() const { return rule; }
  DagNode* getReplacement() const { return replacement; }
  DagNode* rebuild() const;

private:
  bool nextMatch();
  bool solveMatch(bool findFirst);
  void endMatch();

  RewritingContext* context;
  Vector<RedexPosition> positions;
  int positionIndex;
  int nextToExplore;
  int ruleIndex;
  bool inMatch;
  Rule* rule;
  Subproblem* subproblem;
  ExtensionInfo* extensionInfo;
  Vector<ConditionState*> conditionState;
  int trialRef;
  DagNode* replacement;
};

StateTransitionGraph::Enumeration::Enumeration(RewritingContext* parent, DagNode* state)
  : context(parent->makeSubcontext(state, RewritingContext::UNSPECIFIED)),
    positionIndex(0),
    nextToExplore(0),
    ruleIndex(-1),
    inMatch(false),
    rule(nullptr),
    subproblem(nullptr),
    extensionInfo(nullptr),
    trialRef(-1),
    replacement(nullptr)
{
  positions.append(RedexPosition(state, -1, -1, 0));
}

StateTransitionGraph::Enumeration::~Enumeration()
{
  endMatch();
  delete context;
}

void
StateTransitionGraph::Enumeration::endMatch()
{
  for (int i = conditionState.length() - 1; i >= 0; --i)
    delete conditionState[i];
  conditionState.contractTo(0);
  delete subproblem;
  subproblem = nullptr;
  delete extensionInfo;
  extensionInfo = nullptr;
  context->setActiveLength(0);
  inMatch = false;
}

// The next (position, rule) pair whose lhs matches; positions are explored
// breadth-first, lazily.
bool
StateTransitionGraph::Enumeration::nextMatch()
{
  for (;;)
    {
      if (positionIndex == positions.length())
        {
          int length = positions.length();
          while (nextToExplore < length && positions.length() == length)
            {
              DagNode* d = positions[nextToExplore].getNode();
              d->stackArguments(positions, nextToExplore, true);
              ++nextToExplore;
            }
          if (positions.length() == length)
            return false;
        }
      DagNode* d = positions[positionIndex].getNode();
      const Vector<Rule*>& rules = d->symbol()->getRules();
      while (++ruleIndex < rules.length())
        {
          Rule* r = rules[ruleIndex];
          if (r->isNonexec())
            continue;
          context->clear(r->getNrProtectedVariables());
          extensionInfo = d->makeExtensionInfo();
          subproblem = nullptr;
          if (r->getLhsAutomaton()->match(d, *context, subproblem, extensionInfo))
            {
              rule = r;
              inMatch = true;
              return true;
            }
          endMatch();
        }
      ruleIndex = -1;
      ++positionIndex;
    }
}

// Solutions of the current match: those of its subproblem, and for a rule
// with a condition every solution of the condition (which retries the
// subproblem itself).
bool
StateTransitionGraph::Enumeration::solveMatch(bool findFirst)
{
  DagNode* redex = getRedex();
  if (!rule->hasCondition())
    {
      if (subproblem == nullptr)
        return findFirst;
      return subproblem->solve(findFirst, *context);
    }
  if (findFirst && subproblem != nullptr && !subproblem->solve(true, *context))
    return false;
  return rule->solveCondition(findFirst, redex, *context, subproblem, trialRef, conditionState);
}

bool
StateTransitionGraph::Enumeration::findNextRewrite()
{
  bool findFirst = !inMatch;
  for (;;)
    {
      if (findFirst && !nextMatch())
        return false;
      if (solveMatch(findFirst))
        break;
      endMatch();
      findFirst = true;
    }
  DagNode* built = rule->getRhsBuilder().construct(*context);
  if (extensionInfo != nullptr && !extensionInfo->isWholeMatched())
    built = getRedex()->partialConstruct(built, extensionInfo);
  replacement = built;
  return true;
}

DagNode*
StateTransitionGraph::Enumeration::rebuild() const
{
  DagNode* d = replacement;
  for (int i = positionIndex;;)
    {
      int parent = positions[i].getParentIndex();
      if (parent == -1)
        return d;
      d = positions[parent].getNode()->copyWithReplacement(positions[i].getArgIndex(), d);
      i = parent;
    }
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
      stateOfDag.expandTo(index + 1);
      for (int i = length; i <= index; ++i)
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
  while (index >= states[stateNr]->successors.length())
    {
      State* s = states[stateNr];
      if (s->exhausted)
        return -1;
      if (s->pendingRewrites == nullptr)
        s->pendingRewrites = new Enumeration(initial, getStateDag(stateNr));
      Enumeration* e = s->pendingRewrites;
      RewritingContext* context = e->getContext();
      bool found = e->findNextRewrite();
      initial->addCountsFrom(*context);
      context->resetCounts();
      if (!found)
        {
          delete e;
          s->pendingRewrites = nullptr;
          s->exhausted = true;
          return -1;
        }
      if (RewritingContext::traceNeeded)
        {
          context->traceBeforeRule(e->getRedex(), e->getRule());
          if (context->traceAbort())
            return -1;
        }
      RewritingContext* step = initial->makeSubcontext(e->rebuild(), RewritingContext::UNSPECIFIED);
      initial->incrementRlCount();
      if (RewritingContext::traceNeeded)
        {
          if (context->traceAbort())
            {
              delete step;
              return -1;
            }
          context->traceAfterRule(e->getReplacement());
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
      states[stateNr]->successors.append(next);
    }
  return states[stateNr]->successors[index];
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
