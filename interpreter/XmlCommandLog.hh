// The XML command log: a machine-readable record of the commands, their
// results and statistics, the terms in a tree form that keeps operator
// names and sorts, and search graphs and paths in GraphML.
//
// Invariant: the document's root element "quiveml" is open from the
// constructor to the destructor, and between calls every command element
// is complete, so the log holds whole commands only; the underlying writer
// flushes the stream after each of them. The destructor closes the root,
// and with it the document.
//
// The commands decide when each element is written (most command elements
// only while commands echo themselves, the result elements always); each
// kind of element has its own entry point. Limits, gas and depths of NONE
// (-1) leave their attribute out. A term element keeps the dag's or term's
// tree, one child per argument, however deep, and a dag shared below
// several nodes is written at each of them.
#ifndef QUIVE_INTERPRETER_XML_COMMAND_LOG_HH
#define QUIVE_INTERPRETER_XML_COMMAND_LOG_HH

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Vector.hh"
#include "interpreter/XmlBuffer.hh"
#include "mixfix/SymbolClass.hh"

class ConditionFragment;
class ConnectedComponent;
class DagNode;
class IntervalTimer;
class MixfixModule;
class Module;
class RewriteSequenceSearch;
class RewritingContext;
class Rule;
class Sort;
class StateTransitionGraph;
class Substitution;
class Term;
class VariableInfo;

class XmlCommandLog
{
public:
  static constexpr std::int64_t NONE = -1;

  explicit XmlCommandLog(std::ostream& output);
  XmlCommandLog(const XmlCommandLog&) = delete;
  XmlCommandLog& operator=(const XmlCommandLog&) = delete;

  // The commands, each with the term element of its subject dag; the
  // module is the subject's.
  void logReduce(DagNode* subject);
  void logRewrite(DagNode* subject, std::int64_t limit);
  void logFrewrite(DagNode* subject, std::int64_t limit, std::int64_t gas);
  void logErewrite(DagNode* subject, std::int64_t limit, std::int64_t gas);
  // searchType is the arrow ("=>1", "=>+", "=>*" or "=>!"); the condition
  // element is written only for a condition that is not empty.
  void logSearch(DagNode* subject,
                 std::string_view searchType,
                 const Term* target,
                 const Vector<ConditionFragment*>& condition,
                 std::int64_t limit,
                 std::int64_t depth);
  // command is "rewrite", "frewrite", "erewrite" or "search"; module the
  // kept module.
  void logContinue(std::string_view command, const Module* module, std::int64_t limit);

  // A solution of a search (solutionNr and the search's current match),
  // or its end (solutionNr NONE).
  void logSearchResult(std::int64_t solutionNr,
                       const RewriteSequenceSearch& search,
                       const IntervalTimer& timer,
                       bool showStats,
                       bool showTiming,
                       bool showBreakdown);
  // The result of a rewriting command: the context's root, which the
  // caller has rebuilt when rewriting stopped inside the term.
  void logResult(RewritingContext& context,
                 const IntervalTimer& timer,
                 bool showStats,
                 bool showTiming,
                 bool showBreakdown);

  void logShowSearchPath(int stateNr);
  void logShowSearchGraph();
  // Every state of the graph, and every arc with its rules.
  void logSearchGraph(const StateTransitionGraph& graph);
  // The path from stateNr back to the initial state.
  void logSearchPath(const StateTransitionGraph& graph, int stateNr);

private:
  void beginCommand(std::string_view element, const Module* module);
  void limitAttribute(std::string_view name, std::int64_t value);
  void statisticsAttributes(const RewritingContext& context,
                            const IntervalTimer& timer,
                            bool showTiming,
                            bool showBreakdown);

  // Term elements: sort for a dag, syntactic-sort for a term.
  void writeTerm(DagNode* root);
  void writeTerm(const Term* root);
  template<class Node, class Iterator>
  void writeTree(Node root);
  template<class Node>
  void beginTermElement(Node node, const MixfixModule* module, const char* sortAttribute);
  template<class Node>
  const std::string& opText(Node node, const MixfixModule* module, int kind, const SymbolClass* symbolClass);

  void writeCondition(const Vector<ConditionFragment*>& condition);
  void writeSubstitution(const Substitution& substitution, const VariableInfo& variables);
  void writeRule(const Rule* rule);
  void beginGraph();
  void writeStateNode(const StateTransitionGraph& graph, int stateNr);
  void beginEdge(int source, int target);
  void writeRuleData(const Rule* rule);

  // Sort and kind texts, as the sort printer writes them, remembered for
  // the few sorts of the trees of one entry point (no module goes away
  // while it runs; each term element starts the list again).
  const std::string& sortText(const Sort* sort);
  const std::string& kindText(const ConnectedComponent* kind);

  static constexpr int MAX_SORT_TEXTS = 16;

  XmlBuffer buffer;
  std::ostringstream scratch;
  std::string text;
  Literal literal;
  std::vector<std::pair<const Sort*, std::string>> sortTexts;
};

#endif
