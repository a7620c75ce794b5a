// Interpreter: narrow and xg-narrow.
//
// Both list the terms reached by narrowing a term with the module's
// unconditional rules (nonexec ones included) that match a goal pattern,
// up to a limit of solutions and a depth bound; xg-narrow narrows each
// term only at its first narrowable position. Neither prints statistics
// nor keeps anything for continue. Control-C stops the search after the
// solution in hand, or abandons the search for the next one, and then
// nothing more is said.
#include <climits>
#include <iostream>

#include "core/statements/ConditionFragment.hh"
#include "core/memory/DagMemory.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SolutionLoop.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "interpreter/XmlCommandLog.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/VisibleModule.hh"
#include "search/FreshVariableSource.hh"
#include "search/NarrowingSequenceSearch.hh"
#include "search/Pattern.hh"
#include "search/PositionState.hh"

void
Interpreter::narrow(const Vector<Token>& subject, std::int64_t limit, std::int64_t depth, int kind)
{
  static const char* const arrows[] = {"=>1", "=>+", "=>*", "=>!"};
  VisibleModule* module = flatModuleOf(currentModule);
  if (module == nullptr)
    return;
  Term* initial;
  int searchType;
  Term* target;
  Vector<ConditionFragment*> condition;
  if (!module->parseSearchCommand(subject, initial, searchType, target, condition))
    return;
  if (!condition.empty())
    {
      IssueWarning(LineNumber(target->getLineNumber()) << ": conditions are not currently supported for narrowing.");
      initial->deepSelfDestruct();
      target->deepSelfDestruct();
      for (ConditionFragment* f : condition)
        delete f;
      return;
    }
  Pattern* pattern = new Pattern(target, false);
  DagNode* d = makeDag(initial);
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      std::cout << (kind == 1 ? "narrow " : "xg-narrow ");
      printModifiers(limit, depth);
      std::cout << d << ' ' << arrows[searchType] << ' ' << static_cast<const Term*>(pattern->getLhs()) << " .\n";
      if (xmlBuffer != nullptr)
        xmlBuffer->logSearch(d, arrows[searchType], pattern->getLhs(), pattern->getCondition(), limit, depth);
    }
  beginRewriting(module);
  UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
  int maxDepth = depth < 0 ? -1 : (depth > INT_MAX ? INT_MAX : static_cast<int>(depth));
  int narrowingFlags = PositionState::NONEXEC_OK;
  if (kind == 2)
    narrowingFlags |= PositionState::FIRST_NARROWING_POSITION;
  NarrowingSequenceSearch* state = new NarrowingSequenceSearch(context, searchType, pattern, maxDepth, narrowingFlags,
                                                               new FreshVariableSource(module));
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
  clearContinueInfo();
  delete state;
  module->releaseProtection();
  clearDebugFlags();
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
}
