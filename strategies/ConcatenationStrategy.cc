// Concatenation: the strategies go on the continuation, the first on top.
#include "strategies/ConcatenationStrategy.hh"

#include "strategies/DecompositionProcess.hh"

ConcatenationStrategy::~ConcatenationStrategy()
{
  for (StrategyExpression* s : strategies)
    delete s;
}

bool
ConcatenationStrategy::decompose(StrategicSearch& search, DecompositionProcess& process)
{
  for (int i = strategies.length() - 1; i >= 0; --i)
    process.pushStrategy(search, strategies[i]);
  return true;
}
