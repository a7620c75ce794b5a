// idle and fail.
#include "strategies/TrivialStrategy.hh"

bool
TrivialStrategy::decompose(StrategicSearch& /* search */, DecompositionProcess& /* process */)
{
  return result;
}
