// The constructs that watch the outcome of an initial strategy and decide
// what goes on: not(s), test(s), try(s), s or-else t, s ? t : u and s !.
//
// What follows a result of the initial strategy is the success action
// (with the success strategy when the action is ACT_CONTINUE); what
// follows when it has none is the failure action (with the failure
// strategy for ACT_CONTINUE). The two strategies are null unless their
// action is ACT_CONTINUE.
#ifndef QUIVE_STRATEGIES_BRANCH_STRATEGY_HH
#define QUIVE_STRATEGIES_BRANCH_STRATEGY_HH

#include "strategies/StrategyExpression.hh"

class BranchStrategy : public StrategyExpression
{
public:
  enum Action
  {
    // Nothing comes of the branch.
    ACT_FAIL,
    // The term the branch started from goes on, once.
    ACT_IDLE,
    // The results of the initial strategy go on.
    ACT_PASS,
    // The success or failure strategy is applied to them (on failure: to
    // the starting term).
    ACT_CONTINUE,
    // The branch starts again on each result.
    ACT_REPEAT
  };

  BranchStrategy(StrategyExpression* initialStrategy,
                 int successAction,
                 StrategyExpression* successStrategy,
                 int failureAction,
                 StrategyExpression* failureStrategy);
  ~BranchStrategy() override;

  StrategyExpression* getInitialStrategy() const { return initialStrategy; }
  Action getSuccessAction() const { return successAction; }
  StrategyExpression* getSuccessStrategy() const { return successStrategy; }
  Action getFailureAction() const { return failureAction; }
  StrategyExpression* getFailureStrategy() const { return failureStrategy; }

  bool decompose(StrategicSearch& search, DecompositionProcess& process) override;

private:
  StrategyExpression* const initialStrategy;
  StrategyExpression* const successStrategy;
  StrategyExpression* const failureStrategy;
  const Action successAction;
  const Action failureAction;
};

#endif
