// The scheduler of the strategic search.
#include "strategies/StrategicSearch.hh"

#include "core/memory/DagMemory.hh"
#include "core/RewritingContext.hh"
#include "strategies/DecompositionProcess.hh"
#include "strategies/StrategyExpression.hh"

StrategicSearch::StrategicSearch(RewritingContext* initial, StrategyExpression* strategy)
  : initial(initial),
    strategy(strategy),
    exhausted(false),
    solutionIndex(-1)
{
  int start = insertCanonical(initial->root());
  nextToRun = new DecompositionProcess(start, push(EMPTY_STACK, strategy), getChildrenEnd(), nullptr);
}

StrategicSearch::~StrategicSearch()
{
  // What still runs uses the contexts and the strategy.
  deleteChildren();
  delete strategy;
  delete initial;
}

// The ring is walked backwards while new processes are linked forwards
// after the one that made them: a process made in a step runs only after
// every older process has had its next turn, and processes made one after
// another run in the order they were made.
DagNode*
StrategicSearch::findNextSolution()
{
  solutionIndex = -1;
  while (!exhausted)
    {
      StrategicProcess* process = nextToRun;
      if (process == nullptr)
        break;
      bool alive = process->run(*this);
      StrategicProcess* next = process->getPrevProcess();
      if (!alive)
        {
          if (next == process)
            next = nullptr;
          delete process;
        }
      nextToRun = next;
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
      if (RewritingContext::traceNeeded && initial->traceAbort())
        return nullptr;
      if (solutionIndex != -1)
        return canonicalAt(solutionIndex);
    }
  return nullptr;
}

bool
StrategicSearch::executionSucceeded(int dagIndex, StrategicProcess* /* reporter */)
{
  solutionIndex = dagIndex;
  return true;
}

bool
StrategicSearch::executionsExhausted(StrategicProcess* /* last */)
{
  exhausted = true;
  return true;
}
