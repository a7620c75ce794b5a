// The object behind every top-level command.
//
// It holds the two flag words that switch command output, tracing, break
// points, profiling and printing on and off (every bit's meaning is fixed
// here for the whole system), and the name sets that select what is
// traced, broken on or concealed. The flag words change only through
// setFlag() and setPrintFlag(); setFlag() keeps the engine's trace-needed
// switch equal to whether any bit of TRACE_NEEDED_MASK is set, so the
// engine runs its untraced path whenever nothing needs the trace hooks.
#ifndef QUIVE_INTERPRETER_INTERPRETER_HH
#define QUIVE_INTERPRETER_INTERPRETER_HH

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>

#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "mixfix/PrintState.hh"
#include "modules/ModuleCache.hh"
#include "modules/ModuleDatabase.hh"
#include "modules/ViewDatabase.hh"

class ConditionFragment;
class DagNode;
class ImportModule;
class IntervalTimer;
class MatchSearchState;
class Pattern;
class PreModule;
class RewriteSequenceSearch;
class RewritingContext;
class StrategicSearch;
class SuspendedCommand;
class Term;
class UnificationProblem;
class UserLevelRewritingContext;
class View;
class VisibleModule;
class XmlCommandLog;

// The commands that explore what a term can become, which share their
// syntax: search by rules, narrowing, narrowing at the first narrowable
// position only, and search modulo SMT constraints.
enum class SearchKind
{
  SEARCH,
  NARROW,
  XG_NARROW,
  SMT_SEARCH
};

class Interpreter final : public ModuleDatabase, public ModuleCache, public ViewDatabase
{
public:
  enum Flags : unsigned
  {
    SHOW_COMMAND = 0x1,
    SHOW_STATS = 0x2,
    SHOW_TIMING = 0x4,
    SHOW_BREAKDOWN = 0x8,
    SHOW_LOOP_STATS = 0x10,
    SHOW_LOOP_TIMING = 0x20,
    CLEAR_MEMO = 0x100,
    PROFILE = 0x200,
    CLEAR_PROFILE = 0x400,
    BREAK = 0x800,
    TRACE = 0x1000,
    TRACE_CONDITION = 0x2000,
    TRACE_WHOLE = 0x4000,
    TRACE_SUBSTITUTION = 0x8000,
    TRACE_SELECT = 0x10000,
    TRACE_MB = 0x20000,
    TRACE_EQ = 0x40000,
    TRACE_RL = 0x80000,
    TRACE_REWRITE = 0x100000,
    TRACE_BODY = 0x200000,
    TRACE_BUILTIN = 0x400000,
    PRINT_ATTRIBUTE = 0x800000,
    PRINT_ATTRIBUTE_NEWLINE = 0x1000000,
    CLEAR_RULES = 0x40000000,
    COMPILE_COUNT = 0x80000000,

    TRACE_NEEDED_MASK = TRACE | BREAK | PROFILE | PRINT_ATTRIBUTE,
    DEFAULT_FLAGS = SHOW_COMMAND | SHOW_STATS | SHOW_TIMING | SHOW_LOOP_TIMING | CLEAR_PROFILE | TRACE_CONDITION |
                    TRACE_SUBSTITUTION | TRACE_MB | TRACE_EQ | TRACE_RL | TRACE_REWRITE | TRACE_BODY | TRACE_BUILTIN |
                    PRINT_ATTRIBUTE_NEWLINE | CLEAR_RULES | COMPILE_COUNT
  };

  // The printers read the same word under their own names (PrintState),
  // so each flag has one value, given there.
  enum PrintFlags : unsigned
  {
    PRINT_GRAPH = PrintState::PF_GRAPH,
    PRINT_CONCEAL = PrintState::PF_CONCEAL,
    PRINT_FORMAT = PrintState::PF_FORMAT,
    PRINT_MIXFIX = PrintState::PF_MIXFIX,
    PRINT_WITH_PARENS = PrintState::PF_PARENS,
    PRINT_COLOR = PrintState::PF_COLOR,
    PRINT_WITH_ALIASES = PrintState::PF_ALIASES,
    PRINT_FLAT = PrintState::PF_FLAT,
    PRINT_NUMBER = PrintState::PF_NUMBER,
    PRINT_RAT = PrintState::PF_RAT,

    DEFAULT_PRINT_FLAGS = PrintState::DEFAULT_PRINT_FLAGS
  };

  // An argument that was not given.
  static constexpr std::int64_t NONE = -1;

  using NameSet = std::set<int>;

  Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;
  // Gives up the state kept for continue before the modules go, and
  // completes the XML log.
  ~Interpreter();

  void setFlag(unsigned flag, bool polarity);
  unsigned getFlags() const { return flags; }
  void setPrintFlag(unsigned flag, bool polarity);
  unsigned getPrintFlags() const { return printFlags; }
  // The word itself, which the printers read at every use.
  const unsigned* getPrintFlagWord() const { return &printFlags; }

  // Name sets: the grammar collects names with addPendingName() and applies
  // them to one set with updateNameSet().
  void addPendingName(const Vector<Token>& name);
  void updateNameSet(NameSet& target, bool add);
  NameSet& getTraceSelected() { return traceSelected; }
  NameSet& getTraceExcluded() { return traceExcluded; }
  NameSet& getBreakSelected() { return breakSelected; }
  NameSet& getConcealed() { return concealed; }
  const NameSet& getPendingNames() const { return pendingNames; }

  // Modules, views and their display. The first form selects the module
  // named by the tokens from index `first` on (the current module when
  // there are none); the second makes a module that is being read current.
  bool setCurrentModule(const Vector<Token>& moduleExpr, int first = 0);
  void setCurrentModule(PreModule* module);
  PreModule* getCurrentModule() const { return currentModule; }
  bool setCurrentView(const Vector<Token>& viewExpr);
  // A view that is being read becomes current; an incomplete view that
  // was current is deleted.
  void setCurrentView(View* view);
  View* getCurrentView() const { return currentView; }
  void discardIncomplete(int lineNumber);
  void showModule(bool all);
  void showSortsAndSubsorts();
  void showOps(bool all);
  void showVars();
  void showMbs(bool all);
  void showEqs(bool all);
  void showRls(bool all);
  void showSummary();
  void showKinds();
  void showProfile();
  void showView();
  void showNamedModules();
  void showNamedViews();
  void setAutoImport(int name, int mode, bool polarity);
  void setOmodInclude(int name, bool polarity);
  void clearMemo();

  // Term commands.
  void parse(const Vector<Token>& subject);
  void reduce(const Vector<Token>& subject, bool debug);
  void cReduce(const Vector<Token>& subject);
  void sReduce(const Vector<Token>& subject);
  void rewrite(const Vector<Token>& subject, std::int64_t limit, bool debug);
  void fRewrite(const Vector<Token>& subject, std::int64_t limit, std::int64_t gas, bool debug);
  void eRewrite(const Vector<Token>& subject, std::int64_t limit, std::int64_t gas, bool debug);
  void sRewrite(const Vector<Token>& subject, std::int64_t limit);
  void check(const Vector<Token>& subject);
  void search(const Vector<Token>& subject, std::int64_t limit, std::int64_t depth, SearchKind kind);
  void match(const Vector<Token>& subject, bool withExtension, std::int64_t limit);
  void unify(const Vector<Token>& subject, std::int64_t limit);
  void variantUnify(const Vector<Token>& subject, std::int64_t limit, bool debug);
  void getVariants(const Vector<Token>& subject, std::int64_t limit, bool irredundant, bool debug);
  void test(const Vector<Token>& subject);
  void loop(const Vector<Token>& subject);
  void loopInput(const Vector<Token>& input);
  void cont(std::int64_t limit, bool debug);
  void showSearchPath(int stateNr);
  void showSearchPathLabels(int stateNr);
  void showSearchGraph();
  // In a build without an SMT solver, says that check and smt-search do
  // nothing: once per process, after the banner or else at the first of
  // those commands. Silent when the solver is there.
  static void reportMissingSmtSolver();

  // The XML log (XmlLogCommands.cc). beginXmlLog closes a log that is
  // open and opens the file, truncating it; a file that cannot be opened
  // gives a warning and no log. endXmlLog completes the document and
  // closes the file. getXmlCommandLog is null while no log is open.
  void beginXmlLog(const char* fileName);
  void endXmlLog();
  XmlCommandLog* getXmlCommandLog() const { return xmlCommandLog.get(); }

  // Steps shared by the commands that compute on a term
  // (RewritingCommands.cc). flatModuleOf gives the flat module (parsed,
  // imported and compiled) of a pre-module, null when there is none or it
  // is bad; makeDag consumes the term.
  static VisibleModule* flatModuleOf(PreModule* module);
  static DagNode* makeDag(Term* subjectTerm);
  void beginRewriting(ImportModule* module);
  UserLevelRewritingContext* startObjectRewriting(const Vector<Token>& subject,
                                                  std::int64_t limit,
                                                  std::int64_t gas,
                                                  bool debug,
                                                  bool external,
                                                  VisibleModule*& module);
  void printStats(const IntervalTimer& timer, const RewritingContext& context, bool showTiming) const;
  static void printTiming(std::int64_t nrRewrites, std::int64_t cpuTime, std::int64_t realTime);
  // Drops whatever a command kept for continue.
  void clearContinueInfo();

private:
  // What a rewrite, frewrite or erewrite (or a loop step, which continues
  // as a rewrite) keeps for continue, or NONE: nothing.
  enum class RewriteContinuation
  {
    NONE,
    REWRITE,
    FREWRITE,
    EREWRITE
  };

  // What each command that can be continued keeps, defined beside the
  // command.
  class SuspendedRewrite;
  template<class State>
  class SuspendedSolutions;

  void printModifiers(std::int64_t limit, std::int64_t gas) const;
  // The XML log when commands write their command elements (they echo
  // themselves), else null.
  XmlCommandLog* commandLog() const { return (flags & SHOW_COMMAND) ? xmlCommandLog.get() : nullptr; }
  // Ends a command that rewrote in `context`: its statistics and result,
  // and the context kept for `continuation`, with the module's protection,
  // or both given up.
  void endRewriting(IntervalTimer& timer,
                    UserLevelRewritingContext* context,
                    ImportModule* module,
                    RewriteContinuation continuation);
  // The context and the module's protection kept for continue.
  void keepContext(UserLevelRewritingContext* context, ImportModule* module, RewriteContinuation continuation);
  // The continuation of a kept context: rewriting goes on from where it
  // stopped, with the counters from 0 again.
  void continueRewriting(RewriteContinuation continuation,
                         UserLevelRewritingContext* context,
                         ImportModule* module,
                         std::int64_t limit,
                         bool debug);

  // Search, match, unify and srewrite (SearchCommands.cc, MatchCommands.cc,
  // UnifyCommands.cc, StrategyCommands.cc): the printing of up to `limit`
  // further solutions, shared by the first run and the continuation, which
  // takes the state and the module's protection and keeps them for
  // continue (and the show path commands) or gives them up.
  void doSearching(IntervalTimer& timer,
                   ImportModule* module,
                   std::unique_ptr<RewriteSequenceSearch> state,
                   int solutionCount,
                   std::int64_t limit);
  void printSearchStats(const IntervalTimer& timer, const RewriteSequenceSearch* state) const;
  void logSearchResult(std::int64_t solutionNr, const IntervalTimer& timer, const RewriteSequenceSearch* state);
  // The graph of the kept search, or null.
  const RewriteSequenceSearch* keptStateGraph() const;
  // The kept search when there is one; otherwise a warning. A state number
  // of the graph when it is one; otherwise a warning.
  bool checkSearchPath(int stateNr) const;
  void doMatching(IntervalTimer& timer,
                  ImportModule* module,
                  std::unique_ptr<MatchSearchState> state,
                  int solutionCount,
                  std::int64_t limit);
  void printDecisionTime(const IntervalTimer& timer) const;
  void doUnifying(IntervalTimer& timer,
                  ImportModule* module,
                  std::unique_ptr<UnificationProblem> problem,
                  int solutionCount,
                  std::int64_t limit);
  // srewrite's search is kept even when it ran out, but is continuable
  // only when it stopped at the limit.
  void doStrategicSearch(IntervalTimer& timer,
                         ImportModule* module,
                         std::unique_ptr<StrategicSearch> search,
                         int solutionCount,
                         std::int64_t limit);
  // Loop mode (LoopCommands.cc): one step rewrites the state `d` and
  // prints its output part, keeping the context; continueLoop hands a line
  // of input to the kept state and steps, false (with a warning) when
  // there is no loop state to take it.
  void loopStep(DagNode* d, ImportModule* module);
  bool continueLoop(const Vector<Token>& line);
  // The part of smt-search after the command's echo and beginRewriting
  // (SmtCommands.cc): it takes the subject, the target and the condition.
  void smtSearch(VisibleModule* module,
                 DagNode* subject,
                 int searchType,
                 Term* target,
                 const Vector<ConditionFragment*>& condition,
                 std::int64_t limit,
                 int maxDepth);
  // The part of narrow and xg-narrow after the command's echo and
  // beginRewriting (NarrowingCommands.cc): it takes the subject and the
  // pattern, prints every solution up to the limit and keeps nothing.
  void narrow(VisibleModule* module,
              DagNode* subject,
              int searchType,
              Pattern* pattern,
              SearchKind kind,
              std::int64_t limit,
              int maxDepth);

  std::unique_ptr<std::ofstream> xmlLogFile;
  std::unique_ptr<XmlCommandLog> xmlCommandLog;
  unsigned flags = DEFAULT_FLAGS;
  unsigned printFlags = DEFAULT_PRINT_FLAGS;
  NameSet pendingNames;
  NameSet traceSelected;
  NameSet breakSelected;
  NameSet traceExcluded;
  NameSet concealed;
  PreModule* currentModule = nullptr;
  View* currentView = nullptr;
  // What continue resumes; null when nothing is kept.
  std::unique_ptr<SuspendedCommand> suspended;
  // The tokens of the last loop command's term.
  Vector<Token> loopTokens;
};

// The top-level interpreter, created before main() runs. The program never
// deletes it; the fuzzing harnesses replace it between sessions.
extern Interpreter* interpreter;

#endif
