// Interpreter: srewrite, which lists the terms a strategy produces from a
// term, and its continuation.
//
// The subject is reduced first; the strategic search then gives its
// results one by one up to the limit. The search is kept, with one
// protection on the module, until the next command that begins rewriting
// or a change of module; it is continuable only when it stopped at its
// limit. An aborted search prints nothing more.
#include <iostream>
#include <memory>

#include "core/DagNode.hh"
#include "core/Term.hh"
#include "foundation/IntervalTimer.hh"
#include "interpreter/AbandonedCommand.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SolutionLoop.hh"
#include "interpreter/SuspendedSolutions.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/VisibleModule.hh"
#include "strategies/StrategicSearch.hh"
#include "strategies/StrategyExpression.hh"

void
Interpreter::sRewrite(const Vector<Token>& subject, std::int64_t limit)
{
  VisibleModule* module = flatModuleOf(currentModule);
  if (module == nullptr)
    return;
  Term* term;
  StrategyExpression* strategy;
  if (!module->parseStrategyCommand(subject, term, strategy))
    return;
  DagNode* d = makeDag(term);
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      std::cout << "srewrite ";
      if (limit != NONE)
        std::cout << '[' << limit << "] ";
      std::cout << "in " << static_cast<const NamedEntity*>(module) << " : " << d << " using ";
      printStrategyExpression(std::cout, strategy);
      std::cout << " .\n";
    }
  beginRewriting(module);
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
  context->reduce();
  if (context->traceAbort())
    {
      delete context;
      delete strategy;
      module->releaseProtection();
      clearDebugFlags();
      return;
    }
  doStrategicSearch(timer, module, std::make_unique<StrategicSearch>(context, strategy), 0, limit);
}

void
Interpreter::doStrategicSearch(IntervalTimer& timer,
                               ImportModule* module,
                               std::unique_ptr<StrategicSearch> kept,
                               int solutionCount,
                               std::int64_t limit)
{
  StrategicSearch* search = kept.get();
  AbandonedProtection abandoned(module);
  RewritingContext* context = search->getContext();
  DagNode* solution = nullptr;
  bool continuable = printSolutions(
    limit,
    solutionCount,
    [search, &solution] {
      solution = search->findNextSolution();
      return solution != nullptr;
    },
    [this, &timer, context](int) {
      std::cout << "\nNo more solutions.\n";
      if (flags & SHOW_STATS)
        printStats(timer, *context, (flags & SHOW_TIMING) != 0);
    },
    [this, &timer, context, &solution](int n) {
      std::cout << "\nSolution " << n << '\n';
      if (flags & SHOW_STATS)
        printStats(timer, *context, (flags & SHOW_TIMING) != 0);
      std::cout << "result " << solution->getSort() << ": " << solution << '\n';
    });
  std::cout.flush();
  abandoned.finished();
  clearContinueInfo();
  context->resetCounts();
  suspended = std::make_unique<SuspendedSolutions<StrategicSearch>>(
    *this, module, std::move(kept), solutionCount, continuable, &Interpreter::doStrategicSearch, nullptr);
  clearDebugFlags();
}
