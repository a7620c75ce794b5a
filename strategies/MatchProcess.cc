// One solution of a matching step per run.
#include "strategies/MatchProcess.hh"

#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "strategies/ApplicationProcess.hh"
#include "strategies/StrategicSearch.hh"

// Steps through the solutions of one match, leaving the bindings of each in matchContext and
// passing them to ApplicationProcess::continueCondition for the next fragment. The process stays
// in its task while that call returns true, and leaves once no solution is found or the call
// returns false.
MatchProcess::MatchProcess(const PendingRewrite& rewrite,
                           RewritingContext* matchContext,
                           Subproblem* subproblem,
                           int fragmentNr,
                           int strategyNr,
                           StrategicExecution* sibling,
                           StrategicProcess* predecessor)
  : StrategicProcess(sibling, predecessor),
    rewrite(rewrite.makeKept()),
    matchContext(matchContext),
    subproblem(subproblem),
    fragmentNr(fragmentNr),
    strategyNr(strategyNr),
    firstTime(true)
{
}

MatchProcess::~MatchProcess()
{
  delete subproblem;
  delete matchContext;
  // PendingRewrite has no destructor that frees its extension record, so the kept copy must be
  // released here.
  rewrite.release();
}

bool
MatchProcess::run(StrategicSearch& search)
{
  // Without a subproblem this flag alone decides: the first run finds the single solution, the
  // second finds none.
  bool found = firstTime;
  if (subproblem != nullptr)
    {
      found = subproblem->solve(firstTime, *matchContext);
      search.getContext()->addCountsFrom(*matchContext);
      // Reset after adding, so the next run does not count the same work twice.
      matchContext->resetCounts();
    }
  if (found)
    {
      firstTime = false;
      if (ApplicationProcess::continueCondition(
            search, rewrite, *matchContext, fragmentNr + 1, strategyNr, this, this))
        return true;
    }
  leaveTask(this);
  return false;
}
