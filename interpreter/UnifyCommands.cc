// Interpreter: unify and its continuation.
//
// unify lists the order-sorted unifiers of a system of equations modulo the
// module's axioms, one by one up to a limit. A problem stopped at its limit
// is kept, with one protection on the module, for continue. After the last
// unifier a warning says when some theory's algorithm may have missed
// unifiers. Between unifiers the collector may run, so that a problem with
// a huge number of unifiers is enumerated in bounded memory. Control-C
// stops the enumeration after the unifier in hand, or abandons the search
// for the next one, and then nothing more is said.
#include <iostream>
#include <memory>

#include "core/memory/DagMemory.hh"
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
#include "search/FreshVariableSource.hh"
#include "search/UnificationProblem.hh"

void
Interpreter::unify(const Vector<Token>& subject, std::int64_t limit)
{
  VisibleModule* module = flatModuleOf(currentModule);
  if (module == nullptr)
    return;
  Vector<Term*> lhs;
  Vector<Term*> rhs;
  if (!module->parseUnifyCommand(subject, lhs, rhs))
    return;
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      std::cout << "unify ";
      if (limit != NONE)
        std::cout << '[' << limit << "] ";
      std::cout << "in " << static_cast<const NamedEntity*>(module) << " : ";
      int nrEquations = lhs.length();
      for (int i = 0; i < nrEquations; ++i)
        {
          std::cout << static_cast<const Term*>(lhs[i]) << " =? " << static_cast<const Term*>(rhs[i])
                    << (i + 1 < nrEquations ? " /\\ " : " .");
        }
      std::cout << std::endl;
    }
  beginRewriting(module);
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  auto problem = std::make_unique<UnificationProblem>(lhs, rhs, new FreshVariableSource(module));
  if (!problem->isWellFormed())
    {
      problem.reset();
      module->releaseProtection();
      return;
    }
  doUnifying(timer, module, std::move(problem), 0, limit);
}

void
Interpreter::doUnifying(IntervalTimer& timer,
                        ImportModule* module,
                        std::unique_ptr<UnificationProblem> kept,
                        int solutionCount,
                        std::int64_t limit)
{
  UnificationProblem* problem = kept.get();
  AbandonedProtection abandoned(module);
  bool continuable = printSolutions(
    limit,
    solutionCount,
    [problem] { return problem->findNextUnifier(); },
    [this, &timer, problem](int printed) {
      // Control-C cut the search short: nothing can be said.
      if (interrupted)
        return;
      if (printed == 0)
        {
          printDecisionTime(timer);
          std::cout << "No unifier.\n";
        }
      if (problem->isIncomplete())
        {
          std::cout.flush();
          IssueWarning("Some unifiers may have been missed due to incomplete unification algorithm(s).");
        }
    },
    [this, &timer, problem](int n) {
      if (n == 1)
        printDecisionTime(timer);
      std::cout << "\nSolution " << n << '\n';
      UserLevelRewritingContext::printSubstitution(std::cout, problem->getSolution(), problem->getVariableInfo());
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
    });
  std::cout.flush();
  abandoned.finished();
  clearContinueInfo();
  if (continuable)
    suspended = std::make_unique<SuspendedSolutions<UnificationProblem>>(
      *this, module, std::move(kept), solutionCount, true, &Interpreter::doUnifying, nullptr);
  else
    {
      kept.reset();
      module->releaseProtection();
    }
  clearDebugFlags();
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
}
