// idle (the term goes on unchanged) and fail (nothing comes of it).
#ifndef QUIVE_STRATEGIES_TRIVIAL_STRATEGY_HH
#define QUIVE_STRATEGIES_TRIVIAL_STRATEGY_HH

#include "strategies/StrategyExpression.hh"

class TrivialStrategy : public StrategyExpression
{
public:
  explicit TrivialStrategy(bool result) : result(result) {}

  // true for idle, false for fail.
  bool getResult() const { return result; }

  bool decompose(StrategicSearch& search, DecompositionProcess& process) override;

private:
  const bool result;
};

#endif
