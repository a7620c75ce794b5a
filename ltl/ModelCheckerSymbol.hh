// The built-in model-checking operator: applied to an initial state and an
// LTL formula, it answers the trueTerm hook when every run of the system
// from the state (by one-step rule rewriting, equational normal forms as
// states) satisfies the formula, and otherwise a counterexample: a path of
// transitions (state, rule label) leading to a cycle of transitions.
//
// The formula is negated and reduced with the module's equations, which
// must bring it into negative normal form; otherwise the operator gives an
// advisory and behaves as a free operator. A proposition holds in a state
// when the satisfaction operator applied to both reduces to the trueTerm.
// Every hook must be bound for the operator to compute; while one is
// missing it behaves as a free operator too.
#ifndef QUIVE_LTL_MODEL_CHECKER_SYMBOL_HH
#define QUIVE_LTL_MODEL_CHECKER_SYMBOL_HH

#include "core/memory/CachedDag.hh"
#include "core/memory/DagNodeSet.hh"
#include "ltl/ModelChecker2.hh"
#include "ltl/TemporalOperatorSymbol.hh"

class StateTransitionGraph;

class ModelCheckerSymbol : public TemporalOperatorSymbol<ModelCheckerSymbol>
{
public:
  explicit ModelCheckerSymbol(int id);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  // The qidSymbol hook takes only a quoted-identifier symbol, since rule
  // labels are made with it.
  bool attachOpHook(const char* purpose, Symbol* op) override;

  // Debugging: the dags of a list of states, one per line.
  static void dumpStateList(StateTransitionGraph& graph, const Vector<int>& states);

private:
  // The rewrite graph of the initial state, as the search sees it.
  struct SystemAutomaton : public ModelChecker2::System
  {
    int successor(int stateNr, int index) override;
    bool testProposition(int stateNr, int propositionIndex) override;

    DagNodeSet propositions;
    Symbol* satisfiesSymbol;
    RewritingContext* parentContext;
    DagNode* trueDag;
    StateTransitionGraph* graph;
  };

  DagNode* makeTransition(StateTransitionGraph& graph, int stateNr, int target);
  DagNode* makeTransitionList(StateTransitionGraph& graph, const Vector<int>& states, int finalTarget);
  DagNode* makeCounterexample(StateTransitionGraph& graph, const ModelChecker2& modelChecker);

  Symbol* satisfiesSymbol;
  Symbol* qidSymbol;
  Symbol* unlabeledSymbol;
  Symbol* deadlockSymbol;
  Symbol* transitionSymbol;
  Symbol* transitionListSymbol;
  Symbol* nilTransitionListSymbol;
  Symbol* counterexampleSymbol;
  CachedDag trueTerm;

  friend class TemporalOperatorSymbol<ModelCheckerSymbol>;
  static constexpr const char* idHookPurpose = "ModelCheckerSymbol";
  static constexpr ResultHook resultHooks[] = {
    {"satisfiesSymbol", &ModelCheckerSymbol::satisfiesSymbol},
    {"qidSymbol", &ModelCheckerSymbol::qidSymbol},
    {"unlabeledSymbol", &ModelCheckerSymbol::unlabeledSymbol},
    {"deadlockSymbol", &ModelCheckerSymbol::deadlockSymbol},
    {"transitionSymbol", &ModelCheckerSymbol::transitionSymbol},
    {"transitionListSymbol", &ModelCheckerSymbol::transitionListSymbol},
    {"nilTransitionListSymbol", &ModelCheckerSymbol::nilTransitionListSymbol},
    {"counterexampleSymbol", &ModelCheckerSymbol::counterexampleSymbol},
  };
  static constexpr TermHook termHook = {"trueTerm", &ModelCheckerSymbol::trueTerm};
};

#endif
