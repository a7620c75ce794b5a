// Union: one clone of the process per alternative but the last, which the
// process takes itself. The clones run before it, in written order.
#include "strategies/UnionStrategy.hh"

#include "strategies/DecompositionProcess.hh"

UnionStrategy::~UnionStrategy()
{
  for (StrategyExpression* s : strategies)
    delete s;
}

bool
UnionStrategy::decompose(StrategicSearch& search, DecompositionProcess& process)
{
  int last = strategies.length() - 1;
  for (int i = 0; i < last; ++i)
    {
      DecompositionProcess* clone = new DecompositionProcess(&process);
      clone->pushStrategy(search, strategies[i]);
    }
  process.pushStrategy(search, strategies[last]);
  return true;
}
