// s * (zero or more applications of s) and s + (one or more).
//
// A one-or-more iteration owns a zero-or-more companion of the same body,
// which does its repeating; the body is then owned through the companion.
#ifndef QUIVE_STRATEGIES_ITERATION_STRATEGY_HH
#define QUIVE_STRATEGIES_ITERATION_STRATEGY_HH

#include "strategies/StrategyExpression.hh"

class IterationStrategy : public StrategyExpression
{
public:
  IterationStrategy(StrategyExpression* body, bool zeroAllowed);
  ~IterationStrategy() override;

  StrategyExpression* getBody() const { return body; }
  // The zero-or-more companion of a one-or-more iteration; null for a
  // zero-or-more one.
  IterationStrategy* getStarForm() const { return starForm; }
  bool getZeroAllowed() const { return starForm == nullptr; }

  bool decompose(StrategicSearch& search, DecompositionProcess& process) override;

private:
  StrategyExpression* const body;
  IterationStrategy* const starForm;
};

#endif
