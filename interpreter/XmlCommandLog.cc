// The elements of the XML command log.
#include "interpreter/XmlCommandLog.hh"

#include <gmpxx.h>

#include "core/statements/AssignmentConditionFragment.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/Module.hh"
#include "core/RawArgumentIterator.hh"
#include "core/RawDagArgumentIterator.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "core/Substitution.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/IntervalTimer.hh"
#include "foundation/NumberText.hh"
#include "foundation/Token.hh"
#include "mixfix/LiteralText.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/SymbolType.hh"
#include "search/Pattern.hh"
#include "search/RewriteSequenceSearch.hh"
#include "search/StateTransitionGraph.hh"

namespace
{
// Translates commands, results, statistics and search graphs into elements of one XML document,
// all through a single XmlBuffer. A public log method begins its element, adds the attributes,
// then writes any children and ends what it began, leaving just the root open. That order is
// binding, because an element can take no more attributes once a child has begun. Dags and terms
// share one templated walk, writeTree, which keeps its own stack and gets the attribute strings
// from opText and sortText. These return references to strings held in shared members, so a result
// must be used before the next call.
int
variableName(const DagNode* d)
{
  // The cast holds only for a variable's node; opText makes sure of that, by the symbol's kind or
  // its dynamic type, before it calls.
  return static_cast<const VariableDagNode*>(d)->id();
}

int
variableName(const Term* t)
{
  return static_cast<const VariableTerm*>(t)->id();
}
}  // namespace

// With a flush level of 1, ending a direct child of the root leaves one element open and flushes
// the stream, while elements nested deeper only gather in the buffer.
XmlCommandLog::XmlCommandLog(std::ostream& output) : buffer(output, 1)
{
  buffer.beginElement("quiveml");
}

// Leaves the element open and its start tag unfinished, so the caller can still add limits before
// it writes the subject, and must end the element itself.
void
XmlCommandLog::beginCommand(std::string_view element, const Module* module)
{
  buffer.beginElement(element);
  buffer.attribute("module", Token::name(module->id()));
}

void
XmlCommandLog::limitAttribute(std::string_view name, std::int64_t value)
{
  // Only NONE is left out; a value of 0 is written like any other.
  if (value != NONE)
    buffer.attribute(name, value);
}

void
XmlCommandLog::logReduce(DagNode* subject)
{
  beginCommand("reduce", subject->symbol()->getModule());
  writeTerm(subject);
  buffer.endElement();
}

void
XmlCommandLog::logRewrite(DagNode* subject, std::int64_t limit)
{
  beginCommand("rewrite", subject->symbol()->getModule());
  limitAttribute("limit", limit);
  writeTerm(subject);
  buffer.endElement();
}

void
XmlCommandLog::logFrewrite(DagNode* subject, std::int64_t limit, std::int64_t gas)
{
  beginCommand("frewrite", subject->symbol()->getModule());
  limitAttribute("limit", limit);
  limitAttribute("gas", gas);
  writeTerm(subject);
  buffer.endElement();
}

void
XmlCommandLog::logErewrite(DagNode* subject, std::int64_t limit, std::int64_t gas)
{
  beginCommand("erewrite", subject->symbol()->getModule());
  limitAttribute("limit", limit);
  limitAttribute("gas", gas);
  writeTerm(subject);
  buffer.endElement();
}

void
XmlCommandLog::logSearch(DagNode* subject,
                         std::string_view searchType,
                         const Term* target,
                         const Vector<ConditionFragment*>& condition,
                         std::int64_t limit,
                         std::int64_t depth)
{
  beginCommand("search", subject->symbol()->getModule());
  buffer.attribute("search-type", searchType);
  limitAttribute("limit", limit);
  limitAttribute("depth", depth);
  // The two term children are told apart by position: the subject comes first, the target pattern
  // second.
  writeTerm(subject);
  writeTerm(target);
  if (!condition.empty())
    writeCondition(condition);
  buffer.endElement();
}

void
XmlCommandLog::logContinue(std::string_view command, const Module* module, std::int64_t limit)
{
  buffer.beginElement("continue");
  buffer.attribute("command", command);
  buffer.attribute("module", Token::name(module->id()));
  limitAttribute("limit", limit);
  buffer.endElement();
}

void
XmlCommandLog::statisticsAttributes(const RewritingContext& context,
                                    const IntervalTimer& timer,
                                    bool showTiming,
                                    bool showBreakdown)
{
  std::int64_t total = context.getTotalCount();
  buffer.attribute("total-rewrites", total);
  if (showBreakdown)
    {
      buffer.attribute("mb-rewrites", context.getMembershipCount());
      buffer.attribute("eq-rewrites", context.getEqCount());
      buffer.attribute("rl-rewrites", context.getRlCount());
    }
  std::int64_t realTime;
  std::int64_t virtualTime;
  std::int64_t cpuTime;
  // The three times are read only after getTimes has succeeded; otherwise all the timing
  // attributes are left out.
  if (showTiming && timer.getTimes(realTime, virtualTime, cpuTime))
    {
      buffer.attribute("real-time-ms", realTime / 1000);
      buffer.attribute("cpu-time-ms", cpuTime / 1000);
      // The rate uses the undivided time, in microseconds, so a run shorter than a millisecond
      // still gets one: 5000 rewrites in 20000 give 5000 * 1000000 / 20000 = 250000. A time of
      // zero gets no rate, which avoids dividing by zero.
      if (cpuTime > 0)
        buffer.attribute("rewrites-per-second", total * 1000000 / cpuTime);
    }
}

void
XmlCommandLog::logSearchResult(std::int64_t solutionNr,
                               const RewriteSequenceSearch& search,
                               const IntervalTimer& timer,
                               bool showStats,
                               bool showTiming,
                               bool showBreakdown)
{
  buffer.beginElement("search-result");
  // At the end of a search there is no solution state or match to ask for, so state number and
  // substitution are both skipped, while the statistics can still be written.
  if (solutionNr == NONE)
    buffer.attribute("solution-number", "NONE");
  else
    {
      buffer.attribute("solution-number", solutionNr);
      buffer.attribute("state-number", search.getSolutionState());
    }
  if (showStats)
    {
      buffer.attribute("total-states", search.getStateCount());
      statisticsAttributes(*search.getContext(), timer, showTiming, showBreakdown);
    }
  if (solutionNr != NONE)
    writeSubstitution(*search.getSubstitution(), *search.getGoal());
  buffer.endElement();
}

void
XmlCommandLog::logResult(RewritingContext& context,
                         const IntervalTimer& timer,
                         bool showStats,
                         bool showTiming,
                         bool showBreakdown)
{
  buffer.beginElement("result");
  if (showStats)
    statisticsAttributes(context, timer, showTiming, showBreakdown);
  // Comes after the statistics because those are attributes of the result element, which the first
  // child closes to them.
  writeTerm(context.root());
  buffer.endElement();
}

void
XmlCommandLog::logShowSearchPath(int stateNr)
{
  buffer.beginElement("show");
  buffer.attribute("item", "search path");
  buffer.attribute("state-number", stateNr);
  buffer.endElement();
}

void
XmlCommandLog::logShowSearchGraph()
{
  buffer.beginElement("show");
  buffer.attribute("item", "search graph");
  buffer.endElement();
}

void
XmlCommandLog::beginGraph()
{
  // Opens two elements, graphml and graph, and leaves both open; that is why each caller finishes
  // with two endElement calls. The key ids "term" and "rule" declared here are the ones that the
  // data elements of nodes and edges refer to.
  buffer.beginElement("graphml");
  buffer.beginElement("key");
  buffer.attribute("id", "term");
  buffer.attribute("for", "node");
  buffer.endElement();
  buffer.beginElement("key");
  buffer.attribute("id", "rule");
  buffer.attribute("for", "edge");
  buffer.endElement();
  buffer.beginElement("graph");
  buffer.attribute("edgedefault", "directed");
}

void
XmlCommandLog::writeStateNode(const StateTransitionGraph& graph, int stateNr)
{
  buffer.beginElement("node");
  // State 7 becomes "n7", the same form that beginEdge uses for source and target, so edges and
  // nodes match by id.
  buffer.attribute("id", "n", stateNr);
  buffer.beginElement("data");
  buffer.attribute("key", "term");
  writeTerm(graph.getStateDag(stateNr));
  buffer.endElement();
  buffer.endElement();
}

void
XmlCommandLog::beginEdge(int source, int target)
{
  // Left open so that the caller can add one or more rule data elements before ending the edge.
  buffer.beginElement("edge");
  buffer.attribute("source", "n", source);
  buffer.attribute("target", "n", target);
}

void
XmlCommandLog::writeRuleData(const Rule* rule)
{
  buffer.beginElement("data");
  buffer.attribute("key", "rule");
  writeRule(rule);
  buffer.endElement();
}

void
XmlCommandLog::logSearchGraph(const StateTransitionGraph& graph)
{
  beginGraph();
  int nrStates = graph.getStateCount();
  for (int i = 0; i < nrStates; ++i)
    {
      // A state's node comes before its outgoing edges, but an edge may name a target whose node
      // is written only later.
      writeStateNode(graph, i);
      // The arcs come ordered by target, so each target's rules are
      // consecutive.
      int lastTarget = -1;
      for (const StateTransitionGraph::ArcMap::Arc& arc : graph.getStateArcs(i))
        {
          // A new target ends the edge in progress and begins another. From state 0, arcs to 2, 2
          // and 5 give one edge n0 to n2 with two rules, then an edge n0 to n5.
          if (arc.target != lastTarget)
            {
              if (lastTarget != -1)
                buffer.endElement();
              lastTarget = arc.target;
              beginEdge(i, arc.target);
            }
          writeRuleData(arc.rule);
        }
      // The last edge is still open after the loop; a state without arcs leaves lastTarget at -1
      // and has nothing to end.
      if (lastTarget != -1)
        buffer.endElement();
    }
  buffer.endElement();  // graph
  buffer.endElement();  // graphml
}

void
XmlCommandLog::logSearchPath(const StateTransitionGraph& graph, int stateNr)
{
  beginGraph();
  // The exit sits in the middle because the initial state needs a node but has no incoming edge.
  // If 6 was reached from 2 and 2 from 0, the output is n6, edge n2 to n6, n2, edge n0 to n2, n0.
  for (int i = stateNr;;)
    {
      writeStateNode(graph, i);
      int parent = graph.getStateParent(i);
      if (parent == -1)
        break;
      beginEdge(parent, i);
      // A step carries a single rule here, whereas logSearchGraph writes one data element for
      // every arc to the target.
      writeRuleData(graph.getArcRule(parent, i));
      buffer.endElement();
      i = parent;
    }
  buffer.endElement();  // graph
  buffer.endElement();  // graphml
}

void
XmlCommandLog::writeCondition(const Vector<ConditionFragment*>& condition)
{
  buffer.beginElement("condition");
  for (const ConditionFragment* fragment : condition)
    {
      // Each matching branch begins an element that the shared endElement below the chain ends.
      // The final else begins nothing and must therefore skip that call, or it would end the
      // condition element instead.
      if (auto* f = dynamic_cast<const EqualityConditionFragment*>(fragment))
        {
          buffer.beginElement("equality-test");
          writeTerm(f->getLhs());
          writeTerm(f->getRhs());
        }
      else if (auto* f = dynamic_cast<const SortTestConditionFragment*>(fragment))
        {
          buffer.beginElement("sort-test");
          // The sort's text is copied into the buffer at once; the writeTerm that follows clears
          // the list the reference may point into.
          buffer.attribute("sort", sortText(f->getSort()));
          writeTerm(f->getLhs());
        }
      else if (auto* f = dynamic_cast<const AssignmentConditionFragment*>(fragment))
        {
          buffer.beginElement("assignment-test");
          writeTerm(f->getLhs());
          writeTerm(f->getRhs());
        }
      else if (auto* f = dynamic_cast<const RewriteConditionFragment*>(fragment))
        {
          buffer.beginElement("rewrite-test");
          writeTerm(f->getLhs());
          writeTerm(f->getRhs());
        }
      else
        continue;
      buffer.endElement();
    }
  buffer.endElement();
}

void
XmlCommandLog::writeSubstitution(const Substitution& substitution, const VariableInfo& variables)
{
  buffer.beginElement("substitution");
  // Index i names the same variable in both objects, which is what pairs each variable with its
  // value.
  int nrVariables = variables.getNrRealVariables();
  for (int i = 0; i < nrVariables; ++i)
    {
      buffer.beginElement("assignment");
      writeTerm(variables.index2Variable(i));
      if (DagNode* value = substitution.value(i))
        writeTerm(value);
      else
        {
          // An explicit empty element keeps two children in every assignment, so a reader can rely
          // on the second one being the value or its absence.
          buffer.beginElement("unbound");
          buffer.endElement();
        }
      buffer.endElement();
    }
  buffer.endElement();
}

void
XmlCommandLog::writeRule(const Rule* rule)
{
  buffer.beginElement("rule");
  // A label of -1 means the rule has none, and it must not reach Token::name.
  int label = rule->getLabel();
  if (label != -1)
    buffer.attribute("label", Token::name(label));
  writeTerm(rule->getLhs());
  writeTerm(rule->getRhs());
  if (!rule->getCondition().empty())
    writeCondition(rule->getCondition());
  buffer.endElement();
}

const std::string&
XmlCommandLog::sortText(const Sort* sort)
{
  // A linear scan is enough, as the list never holds more than MAX_SORT_TEXTS entries.
  for (const auto& [known, knownText] : sortTexts)
    {
      if (known == sort)
        return knownText;
    }
  // The stream is reused between calls, so the text of the previous sort has to be emptied out
  // first.
  scratch.str(std::string());
  scratch << sort;
  if (sortTexts.size() < MAX_SORT_TEXTS)
    {
      // Growing the vector can move the strings it holds, so references returned by earlier calls
      // may dangle after this.
      sortTexts.emplace_back(sort, scratch.str());
      return sortTexts.back().second;
    }
  // With the list full, the result goes into the member that opText also uses, and the next sort
  // not in the list overwrites it.
  text = scratch.str();
  return text;
}

const std::string&
XmlCommandLog::kindText(const ConnectedComponent* kind)
{
  // A kind is looked up through its sort at index KIND, so kinds and sorts share one list.
  return sortText(kind->getSort(Sort::KIND));
}

void
XmlCommandLog::writeTerm(DagNode* root)
{
  writeTree<DagNode*, RawDagArgumentIterator>(root);
}

void
XmlCommandLog::writeTerm(const Term* root)
{
  writeTree<const Term*, RawArgumentIterator>(root);
}

// Depth first with a stack of argument iterators, so that no term is too
// deep to log.
template<class Node, class Iterator>
void
XmlCommandLog::writeTree(Node root)
{
  constexpr bool isDag = std::is_same_v<Node, DagNode*>;
  const char* sortAttribute = isDag ? "sort" : "syntactic-sort";
  // The cast gives null when the symbol's module is not a MixfixModule; the term is then still
  // written, but with less known about its operators.
  const MixfixModule* module = dynamic_cast<const MixfixModule*>(root->symbol()->getModule());
  // The list is keyed by address, and a sort of some later module could occupy the address of one
  // that is gone.
  sortTexts.clear();
  Vector<Iterator*> stack;
  beginTermElement(root, module, sortAttribute);
  // Each stack entry stands for one open term element, the root's included, so removing an entry
  // and ending an element always go together.
  stack.append(root->arguments());
  while (!stack.empty())
    {
      int top = stack.length() - 1;
      Iterator* a = stack[top];
      // A null iterator, as a node without arguments may give, is stacked like the others and
      // counts as exhausted, so leaves are ended by the same code as inner nodes. For f(a, b) the
      // order is begin f, begin a, end a, begin b, end b, end f.
      if (a != nullptr && a->valid())
        {
          Node d = a->argument();
          // Advanced before descending, so that when the child is finished this iterator already
          // stands at the next sibling.
          a->next();
          beginTermElement(d, module, sortAttribute);
          stack.append(d->arguments());
          continue;
        }
      delete a;
      stack.contractTo(top);
      buffer.endElement();
    }
}

template<class Node>
void
XmlCommandLog::beginTermElement(Node node, const MixfixModule* module, const char* sortAttribute)
{
  SymbolType type;
  const SymbolClass* symbolClass = nullptr;
  if (module != nullptr)
    {
      type = module->getSymbolType(node->symbol());
      symbolClass = module->getSymbolClass(node->symbol());
    }
  buffer.beginElement("term");
  buffer.attribute("op", opText(node, module, type.getKind(), symbolClass));
  // For an iterated operator the count is written as an attribute of the element. It is a big
  // integer, so it goes out as decimal text and not through the 64-bit overload.
  if (symbolClass != nullptr && symbolClass->iterated != nullptr && type.hasFlag(SymbolType::ITER))
    buffer.attribute("number", iteratedExponent(*symbolClass->iterated, node).get_str());
  // An index above KIND means that a proper sort is known. Otherwise the kind of the symbol's
  // range is given, and when there is no range component the element carries neither attribute.
  if (node->getSortIndex() > Sort::KIND)
    buffer.attribute(sortAttribute, sortText(node->getSort()));
  else if (const ConnectedComponent* kind = node->symbol()->rangeComponent())
    buffer.attribute("kind", kindText(kind));
}

// kind and symbolClass: the symbol's in the module; without a module only
// variables are told apart.
template<class Node>
const std::string&
XmlCommandLog::opText(Node node, const MixfixModule* module, int kind, const SymbolClass* symbolClass)
{
  Symbol* symbol = node->symbol();
  if (kind == SymbolType::VARIABLE || (module == nullptr && dynamic_cast<const VariableSymbol*>(symbol) != nullptr))
    {
      int name = variableName(node);
      // Built in a local string because sortText may itself write to the member text, which would
      // wipe out a name already gathered there. A variable X of sort Nat gives "X:Nat", or
      // "(flagged)X:Nat" with the flag set.
      std::string op;
      if (name & MixfixModule::FLAGGED_VARIABLE)
        {
          op = "(flagged)";
          // The flag is a bit inside the name's index and has to be removed before the index is
          // looked up.
          name &= ~MixfixModule::FLAGGED_VARIABLE;
        }
      op += Token::name(name);
      op += ':';
      op += sortText(static_cast<const VariableSymbol*>(symbol)->getSort());
      text = std::move(op);
      return text;
    }
  // A constant literal: its value, as the printer writes it.
  if (symbolClass != nullptr && symbolClass->literal != nullptr && isConstantLiteral(symbolClass->literal->form) &&
      readLiteral(*symbolClass->literal, node, literal))
    {
      // The module cannot be null here, since a symbol class is only ever obtained from one.
      text.clear();
      module->appendLiteralText(text, symbol, symbolClass->literal->form, literal);
      return text;
    }
  return text = Token::name(symbol->id());
}
