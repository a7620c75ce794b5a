// Interpreter: the search command, its continuation, and the commands that
// show the state graph a search leaves behind; also the part that search,
// narrow, xg-narrow and smt-search share: the command read, checked and
// echoed, before each goes its own way.
//
// A search keeps its graph, with one protection on the module, after it
// ends for whatever reason, so that show path and show search graph can
// print it; it is continuable only when it stopped at its solution limit.
// Either way the next command that begins rewriting, a change of module or
// a continuation that takes the search over ends that.
#include <climits>
#include <iostream>
#include <memory>

#include "core/statements/ConditionFragment.hh"
#include "core/DagNode.hh"
#include "core/statements/Rule.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/IntervalTimer.hh"
#include "interpreter/AbandonedCommand.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/Lexer.hh"
#include "interpreter/SolutionLoop.hh"
#include "interpreter/SuspendedSolutions.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "interpreter/XmlCommandLog.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/VisibleModule.hh"
#include "search/Pattern.hh"
#include "search/RewriteSequenceSearch.hh"
#include "smt/SMT_EngineWrapper.hh"

namespace
{
// A command's subject is parsed into an initial term, an arrow, a target and a condition, which
// search() checks, echoes and then hands to doSearching(), narrow() or smtSearch() according to
// its kind. doSearching() prints solutions through callbacks and finally stores the search object
// in suspended, whether or not it can go on. The show functions read that object back through
// keptStateGraph(), and print a warning when there is no graph. A state number given by the user
// must pass checkSearchPath() before pathTo() follows its parents.
const char* const arrows[] = {"=>1", "=>+", "=>*", "=>!"};

const char*
commandName(SearchKind kind)
{
  switch (kind)
    {
    case SearchKind::SEARCH:
      return "search";
    case SearchKind::NARROW:
      return "narrow";
    case SearchKind::XG_NARROW:
      return "xg-narrow";
    // This case leaves the switch so that the function ends in a return whatever value it is
    // given.
    case SearchKind::SMT_SEARCH:
      break;
    }
  return "smt-search";
}

// The state numbers from state 0 to `stateNr` along the parents.
Vector<int>
pathTo(const RewriteSequenceSearch* graph, int stateNr)
{
  // Parent links run from a state back towards state 0 and end at -1, so the numbers are gathered
  // backwards and then turned round. If the parent of 5 is 2 and that of 2 is 0, reversed holds 5,
  // 2, 0 and the result is 0, 2, 5.
  Vector<int> reversed;
  for (int i = stateNr; i != -1; i = graph->getStateParent(i))
    reversed.append(i);
  Vector<int> path;
  for (int i = reversed.length() - 1; i >= 0; --i)
    path.append(reversed[i]);
  return path;
}

void
printState(const RewriteSequenceSearch* graph, int stateNr)
{
  DagNode* d = graph->getStateDag(stateNr);
  std::cout << "state " << stateNr << ", " << d->getSort() << ": " << d << '\n';
}
}  // namespace

void
Interpreter::search(const Vector<Token>& subject, std::int64_t limit, std::int64_t depth, SearchKind kind)
{
  // Tested before anything is parsed, so this return has no terms to free.
  if (kind == SearchKind::SMT_SEARCH && !smtSolverAvailable)
    {
      reportMissingSmtSolver();
      return;
    }
  VisibleModule* module = flatModuleOf(currentModule);
  if (module == nullptr)
    return;
  Term* initial;
  int searchType;
  Term* target;
  Vector<ConditionFragment*> condition;
  // The outputs initial, searchType and target start uninitialised, so they may be read only once
  // the parse has succeeded.
  if (!module->parseSearchCommand(subject, initial, searchType, target, condition))
    return;
  // Taken once here because the warnings below share it, including the one issued after the target
  // has gone into a pattern.
  LineNumber targetPosition(target->getLineNumber());
  bool narrowing = kind == SearchKind::NARROW || kind == SearchKind::XG_NARROW;
  bool refused = false;
  if (narrowing && !condition.empty())
    {
      IssueWarning(targetPosition << ": conditions are not currently supported for narrowing.");
      refused = true;
    }
  else if (kind == SearchKind::SMT_SEARCH)
    {
      if (searchType == SequenceSearch::NORMAL_FORM)
        {
          IssueWarning(targetPosition << ": =>! mode is not supported for searching modulo SMT.");
          refused = true;
        }
      else
        refused = !module->validForSMT_Rewriting();
    }
  // No pattern has been built yet, so this function still has to free both terms and each
  // condition fragment itself.
  if (refused)
    {
      initial->deepSelfDestruct();
      target->deepSelfDestruct();
      for (ConditionFragment* f : condition)
        delete f;
      return;
    }
  // Search modulo SMT takes the target and the condition as they are.
  Pattern* pattern = kind == SearchKind::SMT_SEARCH ? nullptr : new Pattern(target, false, condition);
  // The kind is tested first because pattern is null for a search modulo SMT. Narrowing is not put
  // through this check.
  if (kind == SearchKind::SEARCH && !pattern->getUnboundVariables().empty())
    {
      // Several variables may be unbound, but the warning names just the one with the lowest
      // index.
      Term* variable = pattern->index2Variable(pattern->getUnboundVariables().min());
      IssueWarning(targetPosition << ": variable " << quoted(variable)
                                  << " is used before it is bound in the condition of a search command.\n");
      initial->deepSelfDestruct();
      // The target and the condition went into the pattern, so they are not freed separately here.
      delete pattern;
      return;
    }
  // The term initial is not used after this; the echo and the search both work on the dag.
  DagNode* d = makeDag(initial);
  if (flags & SHOW_COMMAND)
    {
      // The echo reads the target and condition back from the pattern when there is one, and
      // otherwise uses the parsed ones directly.
      const Term* shownTarget = pattern == nullptr ? target : pattern->getLhs();
      const Vector<ConditionFragment*>& shownCondition = pattern == nullptr ? condition : pattern->getCondition();
      printCommandSeparator();
      std::cout << commandName(kind) << ' ';
      printModifiers(limit, depth);
      std::cout << d << ' ' << arrows[searchType] << ' ' << shownTarget;
      if (!shownCondition.empty())
        {
          std::cout << " such that ";
          printCondition(std::cout, shownCondition);
        }
      std::cout << " .\n";
      // This sits inside the echo test, so with SHOW_COMMAND off the command is not logged here
      // either.
      if (xmlCommandLog != nullptr)
        xmlCommandLog->logSearch(d, arrows[searchType], shownTarget, shownCondition, limit, depth);
    }
  // Comes after the last early return, so a refused command does not get as far as giving up the
  // previously kept search.
  beginRewriting(module);
  // Narrows the 64-bit depth to int without wrapping: any negative value becomes -1, 5 stays 5,
  // and 3000000000 becomes INT_MAX.
  int maxDepth = depth < 0 ? -1 : (depth > INT_MAX ? INT_MAX : static_cast<int>(depth));
  switch (kind)
    {
    case SearchKind::SEARCH:
      {
        UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
        auto state = std::make_unique<RewriteSequenceSearch>(context, searchType, pattern, maxDepth);
        IntervalTimer timer((flags & SHOW_TIMING) != 0);
        doSearching(timer, module, std::move(state), 0, limit);
        break;
      }
    case SearchKind::NARROW:
    case SearchKind::XG_NARROW:
      narrow(module, d, searchType, pattern, kind, limit, maxDepth);
      break;
    case SearchKind::SMT_SEARCH:
      smtSearch(module, d, searchType, target, condition, limit, maxDepth);
      break;
    }
}

void
Interpreter::printSearchStats(const IntervalTimer& timer, const RewriteSequenceSearch* state) const
{
  if (flags & SHOW_STATS)
    {
      std::cout << "states: " << state->getStateCount() << "  ";
      printStats(timer, *state->getContext(), (flags & SHOW_TIMING) != 0);
    }
}

void
Interpreter::doSearching(IntervalTimer& timer,
                         ImportModule* module,
                         std::unique_ptr<RewriteSequenceSearch> state,
                         int solutionCount,
                         std::int64_t limit)
{
  // The callbacks capture this plain pointer, while ownership stays with state until it is moved
  // into suspended at the end.
  RewriteSequenceSearch* search = state.get();
  AbandonedProtection abandoned(module);
  bool continuable = printSolutions(
    limit,
    solutionCount,
    [search] { return search->findNextMatch(); },
    [this, &timer, search](int printed) {
      // A count of zero tells a search that found nothing from one that ran out after some
      // solutions.
      std::cout << (printed == 0 ? "\nNo solution.\n" : "\nNo more solutions.\n");
      printSearchStats(timer, search);
      logSearchResult(NONE, timer, search);
    },
    [this, &timer, search](int n) {
      // The state number shown is one that the show path commands accept while the graph is kept.
      std::cout << "\nSolution " << n << " (state " << search->getSolutionState() << ")\n";
      printSearchStats(timer, search);
      UserLevelRewritingContext::printSubstitution(std::cout, *search->getSubstitution(), *search->getGoal());
      // A solution that an interrupt stops after is not logged.
      if (!interrupted)
        logSearchResult(n, timer, search);
    });
  std::cout.flush();
  abandoned.finished();
  // Must precede the assignment to suspended, so that old continuation data is cleared and not the
  // search about to be stored.
  clearContinueInfo();
  // The statistics have been printed by now, so a continuation starts counting afresh.
  search->getContext()->resetCounts();
  // Kept whether or not it can go on, for the show path commands.
  suspended = std::make_unique<SuspendedSolutions<RewriteSequenceSearch>>(
    *this, module, std::move(state), solutionCount, continuable, &Interpreter::doSearching, "search");
  clearDebugFlags();
}

const RewriteSequenceSearch*
Interpreter::keptStateGraph() const
{
  // Callers must be ready for null, and the pointer is borrowed: it must not be kept beyond the
  // life of suspended.
  return suspended == nullptr ? nullptr : suspended->getStateGraph();
}

bool
Interpreter::checkSearchPath(int stateNr) const
{
  const RewriteSequenceSearch* graph = keptStateGraph();
  if (graph == nullptr)
    {
      IssueWarning("no state graph.");
      return false;
    }
  // Numbers run from 0 to the count less one, so with 4 states 3 is accepted and 4 is refused.
  if (stateNr < 0 || stateNr >= graph->getStateCount())
    {
      IssueWarning("bad state number.");
      return false;
    }
  return true;
}

void
Interpreter::showSearchPath(int stateNr)
{
  if (!checkSearchPath(stateNr))
    return;
  // The request is logged only after the number has passed the check, and the path itself is
  // logged after printing.
  if (XmlCommandLog* log = commandLog())
    log->logShowSearchPath(stateNr);
  const RewriteSequenceSearch* graph = keptStateGraph();
  for (int i : pathTo(graph, stateNr))
    {
      // State 0 has no rule leading to it. For the path 0, 2, 5 this prints state 0, the rule into
      // 2, state 2, the rule into 5 and state 5.
      if (i != 0)
        std::cout << "===[ " << static_cast<const PreEquation*>(graph->getStateRule(i)) << " ]===>\n";
      printState(graph, i);
    }
  if (xmlCommandLog != nullptr)
    xmlCommandLog->logSearchPath(*graph, stateNr);
}

void
Interpreter::showSearchPathLabels(int stateNr)
{
  if (!checkSearchPath(stateNr))
    return;
  const RewriteSequenceSearch* graph = keptStateGraph();
  // The path to state 0 has no steps, so the loop below would print nothing at all.
  if (stateNr == 0)
    {
      std::cout << "Empty path.\n";
      return;
    }
  for (int i : pathTo(graph, stateNr))
    {
      if (i == 0)
        continue;
      // A label of -1 means the rule has none, and must not be passed to Token::name().
      int label = graph->getStateRule(i)->getLabel();
      if (label == -1)
        std::cout << "(unlabeled rule)\n";
      else
        std::cout << Token::name(label) << '\n';
    }
}

void
Interpreter::showSearchGraph()
{
  const RewriteSequenceSearch* graph = keptStateGraph();
  if (graph == nullptr)
    {
      IssueWarning("no state graph.");
      return;
    }
  if (XmlCommandLog* log = commandLog())
    log->logShowSearchGraph();
  int nrStates = graph->getStateCount();
  for (int i = 0; i < nrStates; ++i)
    {
      if (i > 0)
        std::cout << '\n';
      printState(graph, i);
      // Arc numbers restart at 0 for each state and count distinct runs of a target, not rules.
      // The -1 in lastTarget cannot match a state number, so the first arc opens a line.
      int arcNr = -1;
      int lastTarget = -1;
      StateTransitionGraph::ArcMap arcs = graph->getStateArcs(i);
      for (const StateTransitionGraph::ArcMap::Arc& arc : arcs)
        {
          // Neighbouring arcs with the same target share one line. Arcs to 1 by rule a, to 1 by
          // rule b and to 3 by rule c give arc 0 to state 1 with (a) (b), then arc 1 to state 3
          // with (c).
          if (arc.target != lastTarget)
            {
              if (lastTarget != -1)
                std::cout << '\n';
              lastTarget = arc.target;
              std::cout << "arc " << ++arcNr << " ===> state " << arc.target;
            }
          std::cout << " (" << static_cast<const PreEquation*>(arc.rule) << ')';
        }
      // Ends the last arc line; a state without arcs has no line open and gets no extra newline.
      if (lastTarget != -1)
        std::cout << '\n';
    }
  if (xmlCommandLog != nullptr)
    xmlCommandLog->logSearchGraph(*graph);
}
