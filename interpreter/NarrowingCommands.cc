// Interpreter: narrow and xg-narrow.
//
// Both list the terms reached by narrowing a term with the module's
// unconditional rules (nonexec ones included) that match a goal pattern,
// up to a limit of solutions and a depth bound; xg-narrow narrows each
// term only at its first narrowable position. Neither prints statistics
// nor keeps anything for continue. Control-C stops the search after the
// solution in hand, or abandons the search for the next one, and then
// nothing more is said. The commands' syntax, checks and echo are those of
// search (SearchCommands.cc).
#include <iostream>

#include "core/memory/DagMemory.hh"
#include "interpreter/AbandonedCommand.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SolutionLoop.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "modules/VisibleModule.hh"
#include "search/FreshVariableSource.hh"
#include "search/NarrowingSequenceSearch.hh"
#include "search/Pattern.hh"
#include "search/PositionState.hh"

void
Interpreter::narrow(VisibleModule* module,
                    DagNode* d,
                    int searchType,
                    Pattern* pattern,
                    SearchKind kind,
                    std::int64_t limit,
                    int maxDepth)
{
  UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
  int narrowingFlags = PositionState::NONEXEC_OK;
  if (kind == SearchKind::XG_NARROW)
    narrowingFlags |= PositionState::FIRST_NARROWING_POSITION;
  NarrowingSequenceSearch* state = new NarrowingSequenceSearch(context, searchType, pattern, maxDepth, narrowingFlags,
                                                               new FreshVariableSource(module));
  AbandonedCommand abandoned(state, module);
  int solutionCount = 0;
  printSolutions(
    limit,
    solutionCount,
    [state] { return state->findNextMatch(); },
    [](int printed) {
      // Control-C cut the search short: nothing can be said.
      if (!interrupted)
        std::cout << (printed == 0 ? "\nNo solution.\n" : "\nNo more solutions.\n");
    },
    [state, pattern](int n) {
      std::cout << "\nSolution " << n << '\n';
      UserLevelRewritingContext::printSubstitution(std::cout, *state->getSubstitution(), *pattern);
    });
  std::cout.flush();
  abandoned.finished();
  clearContinueInfo();
  delete state;
  module->releaseProtection();
  clearDebugFlags();
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
}
