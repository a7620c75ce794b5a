// The task that solves a rewrite fragment l => p of a rule's condition
// under its substrategy: a subsearch runs the substrategy on the reduced
// instance of l, and each of its results that matches p lets the rest of
// the condition go on (in a MatchProcess next to the task, with the next
// substrategy). The task ends with its subsearch.
//
// It owns the context that holds the bindings made before the fragment
// and the copy of the rewrite's extension record in `rewrite`.
#ifndef QUIVE_STRATEGIES_REWRITE_TASK_HH
#define QUIVE_STRATEGIES_REWRITE_TASK_HH

#include "strategies/PendingRewrite.hh"
#include "strategies/StrategicTask.hh"

class RewriteConditionFragment;
class RewritingContext;
class StrategicSearch;
class Substitution;

class RewriteTask : public StrategicTask
{
public:
  // fragmentNr is the rewrite fragment to solve, strategyNr its
  // substrategy; the subsearch's first process is linked after
  // `predecessor`.
  RewriteTask(StrategicSearch& search,
              const PendingRewrite& rewrite,
              Substitution& substitution,
              int fragmentNr,
              int strategyNr,
              StrategicExecution* sibling,
              StrategicProcess* predecessor);
  ~RewriteTask() override;

  bool executionSucceeded(int dagIndex, StrategicProcess* reporter) override;
  bool executionsExhausted(StrategicProcess* last) override;

private:
  StrategicSearch& search;
  PendingRewrite rewrite;
  const int fragmentNr;
  const int strategyNr;
  RewriteConditionFragment* const fragment;
  RewritingContext* rewriteContext;
};

#endif
