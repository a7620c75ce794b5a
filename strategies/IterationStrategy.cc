// Iteration: the body, then the zero-or-more iteration again; for zero or
// more a clone goes on without any iteration first.
#include "strategies/IterationStrategy.hh"

#include "strategies/DecompositionProcess.hh"

IterationStrategy::IterationStrategy(StrategyExpression* body, bool zeroAllowed)
  : body(body),
    starForm(zeroAllowed ? nullptr : new IterationStrategy(body, true))
{
}

IterationStrategy::~IterationStrategy()
{
  if (starForm != nullptr)
    delete starForm;
  else
    delete body;
}

bool
IterationStrategy::decompose(StrategicSearch& search, DecompositionProcess& process)
{
  IterationStrategy* repetition = starForm;
  if (repetition == nullptr)
    {
      new DecompositionProcess(&process);
      repetition = this;
    }
  process.pushStrategy(search, repetition);
  process.pushStrategy(search, body);
  return true;
}
