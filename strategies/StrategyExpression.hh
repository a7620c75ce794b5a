// The base of the strategy language's expressions: trees that say which
// rules may be applied to a term, where, in which order, how often and what
// happens when a step fails.
//
// An expression is immutable once built and owns its sub-expressions. The
// strategic search expands a construct only through decompose: a
// decomposition process that has just popped the expression from its
// continuation asks it to act (push sub-expressions, clone the process,
// start a task or a rule application). The answer is whether that process
// stays alive.
#ifndef QUIVE_STRATEGIES_STRATEGY_EXPRESSION_HH
#define QUIVE_STRATEGIES_STRATEGY_EXPRESSION_HH

class DecompositionProcess;
class StrategicSearch;

class StrategyExpression
{
public:
  StrategyExpression() = default;
  StrategyExpression(const StrategyExpression&) = delete;
  StrategyExpression& operator=(const StrategyExpression&) = delete;
  virtual ~StrategyExpression() = default;

  virtual bool decompose(StrategicSearch& search, DecompositionProcess& process) = 0;
};

#endif
