// The process that carries out a rule application (ApplicationStrategy):
// one rewrite of the term per step, in the order of its rewrite search
// (positions breadth first, the rules of each position in table order,
// every match of each). A rewrite whose rule has a condition goes on
// through the condition's fragments in order: equality and sort tests are
// solved at once, a matching fragment hands its matches to a MatchProcess
// and a rewrite fragment is solved under its substrategy by a RewriteTask.
// Every rewritten term is reduced, hash-consed and goes on with the
// continuation the application was reached with.
//
// A rewrite whose rule does not have exactly one rewrite fragment per
// substrategy is skipped.
#ifndef QUIVE_STRATEGIES_APPLICATION_PROCESS_HH
#define QUIVE_STRATEGIES_APPLICATION_PROCESS_HH

#include "strategies/PendingRewrite.hh"
#include "strategies/SharedRewriteSearchState.hh"
#include "strategies/StrategicProcess.hh"

class ApplicationStrategy;
class Substitution;

class ApplicationProcess : public StrategicProcess
{
public:
  ApplicationProcess(StrategicSearch& search,
                     int dagIndex,
                     ApplicationStrategy* strategy,
                     int pending,
                     StrategicExecution* sibling,
                     StrategicProcess* predecessor);

  bool run(StrategicSearch& search) override;

  // Goes on with the condition of a rewrite from fragment `fragmentNr`,
  // under the bindings in `substitution`, the next rewrite fragment taking
  // substrategy `strategyNr`; what it makes goes just before `sibling` and,
  // in the ring, after `predecessor`. False only when the computation was
  // aborted.
  static bool continueCondition(StrategicSearch& search,
                                const PendingRewrite& rewrite,
                                Substitution& substitution,
                                int fragmentNr,
                                int strategyNr,
                                StrategicExecution* sibling,
                                StrategicProcess* predecessor);
  // Rewrites the term at the redex with the rule under the bindings,
  // reduces and hash-conses the result: its index, or -1 when aborted.
  static int completeRewrite(StrategicSearch& search, const PendingRewrite& rewrite, Substitution& substitution);

private:
  SharedRewriteSearchState::Ptr rewriteState;
  const int pending;
  ApplicationStrategy* const strategy;
};

#endif
