// Interpreter: match and xmatch, and their continuation.
//
// match lists the matchers of a pattern against the whole subject; xmatch
// also those of a part of it, with extension, and says which part each
// one matched. The subject is not reduced, only brought to its theory
// normal form with its sort. A match stopped at its limit keeps its state,
// with one protection on the module, for continue.
#include <iostream>
#include <memory>

#include "core/memory/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/ExtensionInfo.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/IntervalTimer.hh"
#include "interpreter/AbandonedCommand.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SolutionLoop.hh"
#include "interpreter/SuspendedSolutions.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/VisibleModule.hh"
#include "search/MatchSearchState.hh"
#include "search/Pattern.hh"

// Parses the command, checks that its condition can be evaluated, and builds the search state that
// doMatching then runs from solution count 0. Until that state exists, each early exit has to free
// by hand what has been built so far.
void
Interpreter::match(const Vector<Token>& subject, bool withExtension, std::int64_t limit)
{
  VisibleModule* module = flatModuleOf(currentModule);
  if (module == nullptr)
    return;
  Term* patternTerm;
  Term* subjectTerm;
  Vector<ConditionFragment*> condition;
  // Both term pointers start out uninitialized and are read only after this call has succeeded.
  if (!module->parseMatchCommand(subject, patternTerm, subjectTerm, condition))
    return;
  Pattern* pattern = new Pattern(patternTerm, withExtension, condition);
  // A condition may use only variables that the pattern or an earlier fragment has bound. The
  // lowest-numbered offender is the one named in the warning. No module protection is held yet, so
  // only the terms and the pattern are disposed of.
  if (!pattern->getUnboundVariables().empty())
    {
      Term* variable = pattern->index2Variable(pattern->getUnboundVariables().min());
      IssueWarning(static_cast<const LineNumber&>(*subjectTerm)
                   << ": variable " << quoted(variable) << " is used before it is bound in condition of match command.");
      subjectTerm->deepSelfDestruct();
      delete pattern;
      return;
    }
  DagNode* d = makeDag(subjectTerm);
  // The echo comes before normalization, so the subject is shown as it was built. An xmatch with
  // limit 5 starts "xmatch [5] in"; without a limit the bracket is left out.
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      if (withExtension)
        std::cout << 'x';
      std::cout << "match ";
      if (limit != NONE)
        std::cout << '[' << limit << "] ";
      std::cout << "in " << static_cast<const NamedEntity*>(module) << " : "
                << static_cast<const Term*>(pattern->getLhs()) << " <=? " << d;
      if (pattern->hasCondition())
        {
          std::cout << " such that ";
          printCondition(std::cout, pattern->getCondition());
        }
      std::cout << " .\n";
    }
  beginRewriting(module);
  UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
  // Started before normalization, so the decision time includes the work of normalizing the
  // subject.
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  if (d->getSortIndex() == Sort::SORT_UNKNOWN)
    d->symbol()->normalizeAndComputeSort(d, *context);
  // An abort during normalization leaves no search state to own the context and the pattern, so
  // both are deleted here and the module's protection is given back.
  if (UserLevelRewritingContext::aborted())
    {
      delete context;
      delete pattern;
      module->releaseProtection();
      clearDebugFlags();
      return;
    }
  // The ownership flags hand the context and the pattern to the state; from here on neither may be
  // deleted separately.
  auto state = std::make_unique<MatchSearchState>(context,
                                                  pattern,
                                                  PositionState::OWNS_CONTEXT | PositionState::OWNS_PATTERN,
                                                  0,
                                                  withExtension ? 0 : -1);
  doMatching(timer, module, std::move(state), 0, limit);
}

// Needs both the statistics and the timing flag, and times that the timer can supply. Division by
// 1000 drops the fraction: a count of 2999 prints as 2ms.
void
Interpreter::printDecisionTime(const IntervalTimer& timer) const
{
  std::int64_t realTime;
  std::int64_t virtualTime;
  std::int64_t cpuTime;
  if ((flags & SHOW_STATS) && (flags & SHOW_TIMING) && timer.getTimes(realTime, virtualTime, cpuTime))
    std::cout << "Decision time: " << cpuTime / 1000 << "ms cpu (" << realTime / 1000 << "ms real)\n";
}

// Prints solutions up to the limit, then either parks the search for continue or destroys it. A
// resumed search enters here again, with the earlier solution count.
void
Interpreter::doMatching(IntervalTimer& timer,
                        ImportModule* module,
                        std::unique_ptr<MatchSearchState> kept,
                        int solutionCount,
                        std::int64_t limit)
{
  // The callbacks use this plain pointer while ownership stays in kept; moving kept later does not
  // move the state itself.
  MatchSearchState* state = kept.get();
  AbandonedProtection abandoned(module);
  bool continuable = printSolutions(
    limit,
    solutionCount,
    [state] { return state->findNextMatch(); },
    [this, &timer](int printed) {
      if (printed == 0)
        {
          printDecisionTime(timer);
          std::cout << "No match.\n";
        }
    },
    [this, &timer, state](int n) {
      // Only the first solution reports the time, so a search resumed after it does not repeat the
      // line.
      if (n == 1)
        printDecisionTime(timer);
      std::cout << "\nSolution " << n << '\n';
      if (ExtensionInfo* extension = state->getExtension())
        {
          std::cout << "Matched portion = ";
          if (extension->isWholeMatched())
            std::cout << "(whole)\n";
          else
            std::cout << extension->buildMatchedPortion() << '\n';
        }
      UserLevelRewritingContext::printSubstitution(std::cout, *state->getContext(), *state->getPattern());
    });
  std::cout.flush();
  // From here the module's protection is handled explicitly: it passes to the suspended command or
  // is released below.
  abandoned.finished();
  clearContinueInfo();
  // Counts start from zero again, so a continuation does not include work already done.
  state->getContext()->resetCounts();
  if (continuable)
    suspended = std::make_unique<SuspendedSolutions<MatchSearchState>>(
      *this, module, std::move(kept), solutionCount, true, &Interpreter::doMatching, nullptr);
  else
    {
      // The state goes before the protection, since its pattern and context still refer to the
      // module.
      kept.reset();
      module->releaseProtection();
    }
  clearDebugFlags();
  // Collection waits until a finished search has been destroyed, so that its nodes can be
  // reclaimed.
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
}
