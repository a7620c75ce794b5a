// The process that works through a continuation: it holds a term (its
// hash-cons index in the search) and the stack of strategies still to be
// applied to it, pops the top strategy at each step and lets it act. With
// nothing left to apply, the term is a result of the process's task.
#ifndef QUIVE_STRATEGIES_DECOMPOSITION_PROCESS_HH
#define QUIVE_STRATEGIES_DECOMPOSITION_PROCESS_HH

#include "strategies/StrategicProcess.hh"

class StrategyExpression;

class DecompositionProcess : public StrategicProcess
{
public:
  DecompositionProcess(int dagIndex, int pending, StrategicExecution* sibling, StrategicProcess* predecessor);
  // A clone: same task, term and stack, just before the original among the
  // children and just after it in the ring.
  explicit DecompositionProcess(DecompositionProcess* original);

  bool run(StrategicSearch& search) override;

  int getDagIndex() const { return dagIndex; }
  int getPending() const { return pending; }
  void pushStrategy(StrategicSearch& search, StrategyExpression* strategy);

private:
  const int dagIndex;
  int pending;
};

#endif
