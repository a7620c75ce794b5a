// The process that enumerates, one per step, the solutions of a matching
// step inside a rule's condition (a matching fragment p := t, or the
// pattern of a rewrite fragment against one result of its subsearch), and
// goes on with the rest of the condition for each.
//
// It owns its context (whose substitution holds the bindings), the
// matching subproblem (null when the match had exactly one solution) and
// the copy of the rewrite's extension record in `rewrite`.
#ifndef QUIVE_STRATEGIES_MATCH_PROCESS_HH
#define QUIVE_STRATEGIES_MATCH_PROCESS_HH

#include "strategies/PendingRewrite.hh"
#include "strategies/StrategicProcess.hh"

class RewritingContext;
class Subproblem;

class MatchProcess : public StrategicProcess
{
public:
  // Takes the context and the subproblem over. fragmentNr is the fragment
  // that was matched; strategyNr the substrategy of the next rewrite
  // fragment.
  MatchProcess(const PendingRewrite& rewrite,
               RewritingContext* matchContext,
               Subproblem* subproblem,
               int fragmentNr,
               int strategyNr,
               StrategicExecution* sibling,
               StrategicProcess* predecessor);
  ~MatchProcess() override;

  bool run(StrategicSearch& search) override;

private:
  PendingRewrite rewrite;
  RewritingContext* const matchContext;
  Subproblem* const subproblem;
  const int fragmentNr;
  const int strategyNr;
  bool firstTime;
};

#endif
