// Rule application under a strategy: the rewrites, their conditions and
// the rewritten terms.
#include "strategies/ApplicationProcess.hh"

#include "core/statements/AssignmentConditionFragment.hh"
#include "core/statements/ConditionState.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/subproblems/Subproblem.hh"
#include "strategies/ApplicationStrategy.hh"
#include "strategies/DecompositionProcess.hh"
#include "strategies/MatchProcess.hh"
#include "strategies/RewriteTask.hh"
#include "strategies/StrategicSearch.hh"

namespace
{
// The count is compared in run() with the number of substrategies: a condition made of one
// equality and two rewrite fragments gives 2, so the application must supply exactly two.
int
nrRewriteFragments(const Rule* rule)
{
  int count = 0;
  for (const ConditionFragment* f : rule->getCondition())
    {
      if (dynamic_cast<const RewriteConditionFragment*>(f) != nullptr)
        ++count;
    }
  return count;
}

// The abort question is put to the context only while tracing is on; with tracing off the answer
// is false.
bool
aborted(RewritingContext* context)
{
  return RewritingContext::traceNeeded && context->traceAbort();
}
}  // namespace

// Non-executable rules may be applied by name; conditions are solved here,
// not by the rewrite search.
ApplicationProcess::ApplicationProcess(StrategicSearch& search,
                                       int dagIndex,
                                       ApplicationStrategy* strategy,
                                       int pending,
                                       StrategicExecution* sibling,
                                       StrategicProcess* predecessor)
  : StrategicProcess(sibling, predecessor),
    rewriteState(new SharedRewriteSearchState(
      search.getContext()->makeSubcontext(search.getCanonical(dagIndex)),
      strategy->getLabel(),
      PositionState::NO_CONDITION | PositionState::NONEXEC_OK,
      0,
      strategy->getTop() ? -1 : PositionState::UNBOUNDED)),
    pending(pending),
    strategy(strategy)
{
  // The bindings given with the application must be in place before run() asks for the first
  // rewrite.
  if (!strategy->getVariables().empty())
    {
      Vector<Term*> variables(strategy->getVariables());
      rewriteState->giveInitialSubstitution(variables, strategy->getValueDags());
    }
}

// Each call deals with one rewrite. True keeps the process for a further call, even when this
// rewrite was skipped or its condition failed; false comes after leaveTask, when the rewrites have
// run out or the computation was aborted.
bool
ApplicationProcess::run(StrategicSearch& search)
{
  RewritingContext* context = rewriteState->getContext();
  bool found = rewriteState->findNextRewrite();
  // Counts are moved even when no rewrite was found, since the search itself may have done work,
  // and reset so that the next call does not add them again.
  search.getContext()->addCountsFrom(*context);
  context->resetCounts();
  if (!found)
    {
      leaveTask(this);
      return false;
    }
  Rule* rule = rewriteState->getRule();
  const Vector<StrategyExpression*>& substrategies = strategy->getSubstrategies();
  int nrSubstrategies = substrategies.length();
  // A rule without a condition accepts no substrategies. With a condition, one rewrite fragment
  // against two substrategies (1 != 2) is skipped, while a condition of equalities alone goes on
  // with none (0 != 0 is false).
  if (rule->hasCondition() ? nrRewriteFragments(rule) != nrSubstrategies : nrSubstrategies != 0)
    return true;
  // The index, extension and rule are recorded now because later calls move the shared rewrite
  // search on, while this rewrite may still be waiting on its condition.
  PendingRewrite rewrite(
    rewriteState, rewriteState->getCurrentIndex(), rewriteState->getExtension(), rule, substrategies, pending);
  if (rule->hasCondition())
    {
      if (continueCondition(search, rewrite, *context, 0, 0, this, this))
        return true;
      leaveTask(this);
      return false;
    }
  int result = completeRewrite(search, rewrite, *context);
  if (result == -1)
    {
      leaveTask(this);
      return false;
    }
  new DecompositionProcess(result, pending, this, this);
  return true;
}

// Tests are solved inside the loop; the first rewrite or assignment fragment ends the call by
// handing its number to a new task or process. For equality, rewrite, equality starting at 0, the
// first equality is solved here, the RewriteTask gets i = 1, and the last is left for later. A
// failed condition also returns true, so callers can tell it from an abort.
bool
ApplicationProcess::continueCondition(StrategicSearch& search,
                                      const PendingRewrite& rewrite,
                                      Substitution& substitution,
                                      int fragmentNr,
                                      int strategyNr,
                                      StrategicExecution* sibling,
                                      StrategicProcess* predecessor)
{
  RewritingContext* initial = search.getContext();
  RewritingContext* stateContext = rewrite.rewriteState->getContext();
  const Vector<ConditionFragment*>& condition = rewrite.rule->getCondition();
  int nrFragments = condition.length();
  for (int i = fragmentNr; i < nrFragments; ++i)
    {
      ConditionFragment* fragment = condition[i];
      if (dynamic_cast<RewriteConditionFragment*>(fragment) != nullptr)
        {
          new RewriteTask(search, rewrite, substitution, i, strategyNr, sibling, predecessor);
          return true;
        }
      if (auto assignment = dynamic_cast<AssignmentConditionFragment*>(fragment))
        {
          // The value is built from the bindings so far and reduced before it is matched, so the
          // pattern meets the reduced form.
          DagNode* value = assignment->makeRhsInstance(substitution);
          RewritingContext* matchContext = stateContext->makeSubcontext(value, RewritingContext::CONDITION_CHECK);
          matchContext->reduce();
          initial->addCountsFrom(*matchContext);
          matchContext->resetCounts();
          if (aborted(matchContext))
            {
              delete matchContext;
              return false;
            }
          matchContext->copyFrom(substitution);
          Subproblem* subproblem = nullptr;
          // On a match, the context and subproblem are handed to the MatchProcess; otherwise they
          // are deleted here, where the subproblem may still be null.
          if (assignment->matchRoot(*matchContext, subproblem))
            new MatchProcess(rewrite, matchContext, subproblem, i, strategyNr, sibling, predecessor);
          else
            {
              delete subproblem;
              delete matchContext;
            }
          return true;
        }
      // An equality or a sort test: its first solution only.
      RewritingContext* testContext = stateContext->makeSubcontext(stateContext->root());
      // The test works on a copy of the bindings, so a failure leaves the caller's substitution as
      // it was.
      testContext->copyFrom(substitution);
      Vector<ConditionState*> states;
      bool success = fragment->solve(true, *testContext, states);
      for (int j = states.length() - 1; j >= 0; --j)
        delete states[j];
      initial->addCountsFrom(*testContext);
      // Bindings made by the test are carried to the later fragments and the rule's right-hand
      // side.
      if (success)
        substitution.copyFrom(*testContext);
      bool stop = aborted(testContext);
      delete testContext;
      // The abort is tested before the outcome, because false must be returned for it whether or
      // not the fragment succeeded.
      if (stop)
        return false;
      if (!success)
        return true;
    }
  // Reached once no fragment is left, also at once when fragmentNr equals the condition's length.
  int result = completeRewrite(search, rewrite, substitution);
  if (result == -1)
    return false;
  new DecompositionProcess(result, rewrite.pending, sibling, predecessor);
  return true;
}

int
ApplicationProcess::completeRewrite(StrategicSearch& search, const PendingRewrite& rewrite, Substitution& substitution)
{
  SharedRewriteSearchState* rewriteState = rewrite.rewriteState.get();
  Rule* rule = rewrite.rule;
  RewritingContext* initial = search.getContext();
  RewritingContext* stateContext = rewriteState->getContext();
  if (RewritingContext::traceNeeded)
    {
      // The trace shows the bindings of this rewrite, which may differ from
      // those the rewrite search holds now.
      RewritingContext* traceContext = stateContext->makeSubcontext(stateContext->root());
      traceContext->copyFrom(substitution);
      traceContext->traceBeforeRule(rewriteState->getCurrentDag(rewrite.redexIndex), rule);
      delete traceContext;
      if (stateContext->traceAbort())
        return -1;
    }
  DagNode* replacement = rule->getRhsBuilder().construct(substitution);
  // newTop is the whole term with the replacement at the redex; extendedReplacement serves only
  // the trace.
  auto [newTop, extendedReplacement] = rewriteState->rebuildDag(replacement, rewrite.extensionInfo, rewrite.redexIndex);
  initial->incrementRlCount();
  RewritingContext* resultContext = initial->makeSubcontext(newTop);
  if (RewritingContext::traceNeeded)
    {
      resultContext->traceAfterRule(extendedReplacement);
      if (resultContext->traceAbort())
        {
          delete resultContext;
          return -1;
        }
    }
  resultContext->reduce();
  if (aborted(resultContext))
    {
      delete resultContext;
      return -1;
    }
  initial->addCountsFrom(*resultContext);
  // The root must be entered in the search's table before its context is deleted.
  int result = search.insertCanonical(resultContext->root());
  delete resultContext;
  return result;
}
