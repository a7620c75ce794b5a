// The model-checking operator: hooks, the system seen by the search, and
// the counterexample term.
#include "ltl/ModelCheckerSymbol.hh"

#include <cstring>
#include <iostream>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/QuotedIdentifierDagNode.hh"
#include "builtins/StopSwitch.hh"
#include "core/memory/DagRoot.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "foundation/Diagnostics.hh"
#include "ltl/LogicFormula.hh"
#include "search/StateTransitionGraph.hh"
#include "theories/free/FreeDagNode.hh"

// Answers a model-checking call by looking for a run that satisfies the negated formula. eqRewrite
// reduces the negation, turns it into a LogicFormula and gives ModelChecker2 a SystemAutomaton,
// which explores the rewrite graph and decides propositions by equational reduction as the search
// asks for them. If no such run exists the subject is replaced by the true term, otherwise by a
// term built from the lead-in and the cycle found. Rewriting done in the subcontexts is added to
// the caller's counts.
ModelCheckerSymbol::ModelCheckerSymbol(int id)
  : TemporalOperatorSymbol(id, 2),
    satisfiesSymbol(nullptr),
    qidSymbol(nullptr),
    unlabeledSymbol(nullptr),
    deadlockSymbol(nullptr),
    transitionSymbol(nullptr),
    transitionListSymbol(nullptr),
    nilTransitionListSymbol(nullptr),
    counterexampleSymbol(nullptr)
{
}

bool
ModelCheckerSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  // Checked only while the hook is unbound; a null symbol fails the cast too and is refused.
  // makeTransition relies on this check for its static_cast.
  if (std::strcmp(purpose, "qidSymbol") == 0 && qidSymbol == nullptr &&
      dynamic_cast<QuotedIdentifierSymbol*>(op) == nullptr)
    return false;
  return TemporalOperatorSymbol::attachOpHook(purpose, op);
}

int
ModelCheckerSymbol::SystemAutomaton::successor(int stateNr, int index)
{
  int next = graph->exploreSuccessor(stateNr, index);
  // Only a failure at index 0 means that the state has no successors. Such a state 4 answers 4 for
  // index 0 and -1 for index 1, so its run goes on forever as a self-loop; a -1 at a later index
  // just ends the list.
  return (next == -1 && index == 0) ? stateNr : next;
}

bool
ModelCheckerSymbol::SystemAutomaton::testProposition(int stateNr, int propositionIndex)
{
  Vector<DagNode*> args(2);
  args[0] = graph->getStateDag(stateNr);
  args[1] = propositions.dagAt(propositionIndex);
  RewritingContext* c =
    parentContext->makeSubcontext(satisfiesSymbol->createDagNode(args), RewritingContext::UNSPECIFIED);
  c->reduce();
  DagNode* r = c->root();
  // Comparing pointers first spares the structural comparison when the result is the true dag
  // itself.
  bool holds = r == trueDag || r->equal(trueDag);
  parentContext->addCountsFrom(*c);
  delete c;
  return holds;
}

bool
ModelCheckerSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  if (!hooksBound())
    return FreeSymbol::eqRewrite(subject, context);
  FreeDagNode* d = static_cast<FreeDagNode*>(subject);
  //
  // The negated formula in negative normal form.
  //
  RewritingContext* formulaContext = context.makeSubcontext(negate(d->getArgument(1)), RewritingContext::UNSPECIFIED);
  formulaContext->reduce();
  SystemAutomaton system;
  LogicFormula formula;
  DagNode* negated = formulaContext->root();
  // Fills system.propositions as well: the index a proposition gets there is the one
  // testProposition later receives and maps back to its dag.
  int top = buildLogicFormula(formula, system.propositions, negated);
  if (top == -1)
    {
      // Issued before formulaContext is deleted, because the message prints that context's root.
      IssueAdvisory("negated LTL formula " << quoted(static_cast<const DagNode*>(negated))
                                           << " did not reduce to a valid negative normal form.");
      delete formulaContext;
      return FreeSymbol::eqRewrite(subject, context);
    }
  context.addCountsFrom(*formulaContext);
  // SystemAutomaton gives its pointers no initial values, so these and graph below must be set
  // before the search calls it.
  system.satisfiesSymbol = satisfiesSymbol;
  system.parentContext = &context;
  system.trueDag = trueTerm.getDag();
  //
  // The search over the rewrite graph of the initial state.
  //
  StateTransitionGraph graph(context.makeSubcontext(d->getArgument(0), RewritingContext::UNSPECIFIED));
  system.graph = &graph;
  // The property automaton may be exponential in the formula: Control-C
  // lets the debugger in between the steps of its construction and of the
  // search, and an abort there (or anywhere in the command) gives them up.
  StopTest stop = [subject, &context] { return context.traceAbort() || stopRequested(subject, context); };
  DagRoot result;
  {
    ModelChecker2 modelChecker(system, formula, top, &stop);
    bool found = modelChecker.searchForCounterexample();
    // Tested before found is used: an abandoned search also returns false, which would otherwise
    // read as a proof that the formula holds. The subject is left unreplaced, but the rewriting
    // already done is still counted.
    if (modelChecker.wasGivenUp())
      {
        delete formulaContext;
        context.addCountsFrom(*graph.getContext());
        return false;
      }
    if (verboseEnabled)
      {
        int nrStates = graph.getStateCount();
        std::cout << TermAttribute(TermAttribute::CYAN) << "ModelCheckerSymbol: Examined " << nrStates
                  << " system state" << (nrStates == 1 ? "" : "s") << '.' << TermAttribute(TermAttribute::RESET)
                  << std::endl;
      }
    delete formulaContext;
    // Finding nothing means that no run satisfies the negation, hence every run satisfies the
    // formula.
    result.setNode(found ? makeCounterexample(graph, modelChecker) : system.trueDag);
  }
  context.addCountsFrom(*graph.getContext());
  return builtInReplace(subject, context, result.getNode());
}

DagNode*
ModelCheckerSymbol::makeTransition(StateTransitionGraph& graph, int stateNr, int target)
{
  Vector<DagNode*> args(2);
  args[0] = graph.getStateDag(stateNr);
  Rule* rule = graph.getArcRule(stateNr, target);
  // The graph has no arc for the self-loop that successor supplies to a state without successors,
  // so a missing rule marks a deadlock. A rule without a label has label -1.
  if (rule == nullptr)
    args[1] = deadlockSymbol->createDagNode(Vector<DagNode*>());
  else if (rule->getLabel() == -1)
    args[1] = unlabeledSymbol->createDagNode(Vector<DagNode*>());
  else
    args[1] = new QuotedIdentifierDagNode(static_cast<QuotedIdentifierSymbol*>(qidSymbol), rule->getLabel());
  return transitionSymbol->createDagNode(args);
}

DagNode*
ModelCheckerSymbol::makeTransitionList(StateTransitionGraph& graph, const Vector<int>& states, int finalTarget)
{
  int nrStates = states.length();
  Vector<DagNode*> transitions(nrStates);
  // Each state is paired with the one after it, and the last with finalTarget. States 4, 7 with
  // final target 4 give the transitions 4 to 7 and 7 to 4.
  for (int i = 0; i < nrStates; ++i)
    transitions[i] = makeTransition(graph, states[i], i + 1 < nrStates ? states[i + 1] : finalTarget);
  return makeList(transitionListSymbol, nilTransitionListSymbol, transitions);
}

DagNode*
ModelCheckerSymbol::makeCounterexample(StateTransitionGraph& graph, const ModelChecker2& modelChecker)
{
  const Vector<int>& cycle = modelChecker.getCycle();
  // The cycle found by the search has at least one state. Both lists end in a transition to its
  // first state: the lead-in's last one enters the cycle and the cycle's last one closes it.
  int cycleStart = cycle[0];
  Vector<DagNode*> args(2);
  args[0] = makeTransitionList(graph, modelChecker.getLeadIn(), cycleStart);
  args[1] = makeTransitionList(graph, cycle, cycleStart);
  return counterexampleSymbol->createDagNode(args);
}

void
ModelCheckerSymbol::dumpStateList(StateTransitionGraph& graph, const Vector<int>& states)
{
  std::cout << "begin{StateList}\n";
  for (int s : states)
    std::cout << static_cast<const DagNode*>(graph.getStateDag(s)) << '\n';
  std::cout << "end{StateList}\n";
}
