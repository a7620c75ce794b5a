// Interpreter: the commands that ask the SMT solver, check and the part of
// smt-search after its echo.
//
// check asks whether one SMT Boolean term is satisfiable. smt-search
// explores the states reachable by rules whose conditions are SMT
// constraints and prints each solution with the constraint under which it
// holds; it keeps nothing for continue. Both make their own solver and
// delete it before they end. A build without the solver library has
// neither command: it says so once, and the commands do nothing.
#include <iostream>

#include "core/DagNode.hh"
#include "core/NamedEntity.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "interpreter/AbandonedCommand.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SolutionLoop.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "modules/VisibleModule.hh"
#include "smt/SMT.hh"

void
Interpreter::reportMissingSmtSolver()
{
  // Shared with the meta-level, so that the notice is given once.
  ::reportMissingSmtSolver();
}

void
Interpreter::check(const Vector<Token>& subject)
{
  if (!smtSolverAvailable)
    {
      reportMissingSmtSolver();
      return;
    }
  VisibleModule* module = flatModuleOf(currentModule);
  if (module == nullptr)
    return;
  Term* term = module->parseTerm(subject);
  if (term == nullptr)
    return;
  bool changed;
  term = term->normalize(false, changed);
  DagNode* d = term->termToDag(false);
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      std::cout << "check in " << static_cast<const NamedEntity*>(module) << " : " << d << " .\n";
    }
  beginRewriting(module);
#if QUIVE_HAVE_CVC4
  {
    VariableGenerator solver(module->getSMT_Info());
    int result = solver.checkDag(d);
    if (result == SMT_EngineWrapper::BAD_DAG)
      {
        IssueWarning(static_cast<const LineNumber&>(*term)
                     << ": term " << quoted(static_cast<const Term*>(term)) << " is not a valid SMT Boolean expression.");
      }
    else
      {
        std::cout << "Result from sat solver is: "
                  << (result == SMT_EngineWrapper::SAT ? "sat" : (result == SMT_EngineWrapper::UNSAT ? "unsat" : "undecided"))
                  << '\n';
      }
  }
#endif
  term->deepSelfDestruct();
  module->releaseProtection();
}

void
Interpreter::smtSearch(VisibleModule* module,
                       DagNode* subject,
                       int searchType,
                       Term* target,
                       const Vector<ConditionFragment*>& condition,
                       std::int64_t limit,
                       int maxDepth)
{
#if QUIVE_HAVE_CVC4
  SMT_Info& info = module->getSMT_Info();
  UserLevelRewritingContext* context = new UserLevelRewritingContext(subject);
  SMT_RewriteSequenceSearch* search =
    new SMT_RewriteSequenceSearch(context, searchType, target, condition, info, new VariableGenerator(info), maxDepth, 0);
  AbandonedCommand abandoned(search, module);
  int solutionCount = 0;
  printSolutions(
    limit,
    solutionCount,
    [search] { return search->findNextMatch(); },
    [](int) {},
    [search](int n) {
      std::cout << "\nSolution " << n << '\n';
      UserLevelRewritingContext::printSubstitution(std::cout,
                                                   *search->getSubstitution(),
                                                   *search,
                                                   search->getSMT_VarIndices());
      std::cout << "where " << search->getFinalConstraint() << '\n';
    });
  std::cout.flush();
  abandoned.finished();
  delete search;
#else
  (void) subject;
  (void) searchType;
  (void) target;
  (void) condition;
  (void) limit;
  (void) maxDepth;
#endif
  module->releaseProtection();
  clearDebugFlags();
}
