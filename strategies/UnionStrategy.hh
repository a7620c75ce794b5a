// s | t | ...: the results of every alternative.
#ifndef QUIVE_STRATEGIES_UNION_STRATEGY_HH
#define QUIVE_STRATEGIES_UNION_STRATEGY_HH

#include "foundation/Vector.hh"
#include "strategies/StrategyExpression.hh"

class UnionStrategy : public StrategyExpression
{
public:
  // Two or more alternatives, in written order; they become owned here.
  explicit UnionStrategy(const Vector<StrategyExpression*>& strategies) : strategies(strategies) {}
  ~UnionStrategy() override;

  const Vector<StrategyExpression*>& getStrategies() const { return strategies; }

  bool decompose(StrategicSearch& search, DecompositionProcess& process) override;

private:
  const Vector<StrategyExpression*> strategies;
};

#endif
