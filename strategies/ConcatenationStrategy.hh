// s ; t ; ...: each strategy applied to every result of the one before.
#ifndef QUIVE_STRATEGIES_CONCATENATION_STRATEGY_HH
#define QUIVE_STRATEGIES_CONCATENATION_STRATEGY_HH

#include "foundation/Vector.hh"
#include "strategies/StrategyExpression.hh"

class ConcatenationStrategy : public StrategyExpression
{
public:
  // Two or more strategies, in written order; they become owned here.
  explicit ConcatenationStrategy(const Vector<StrategyExpression*>& strategies) : strategies(strategies) {}
  ~ConcatenationStrategy() override;

  const Vector<StrategyExpression*>& getStrategies() const { return strategies; }

  bool decompose(StrategicSearch& search, DecompositionProcess& process) override;

private:
  const Vector<StrategyExpression*> strategies;
};

#endif
