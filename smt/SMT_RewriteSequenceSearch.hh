// Breadth-first search modulo SMT: states are terms with constraints on
// their variables, reached from an initial term (whose constraint is the
// search's condition, translated for the solver) by SMT_RewriteSearchState
// rewrites; a solution is a state whose term matches the goal (the whole
// term, without extension) such that its constraint together with the
// equalities between the goal's SMT variables and what they match is
// satisfiable.
//
// Invariant: states are numbered by their position in `states`; `expanding`
// is the state whose rewrites are being enumerated, and the engine's
// assertions are exactly the constraint of the state last proposed (its
// parent's constraint in the base frame and its own rewrite's condition in
// one pushed frame, or state 0's constraint alone). Every rewrite makes a
// new state, even one equal to an earlier state, so a cyclic system with
// no depth bound produces states for ever. States at depth maxDepth are
// never expanded.
//
// A fragment of the search's condition that cannot be given to the solver
// (one that is no equation, or an equation whose kind has no SMT
// equality), and a goal variable of an SMT sort whose kind has no SMT
// equality, are reported when the search is made; the search would then
// report states the written condition does not allow, so it answers no
// solutions and hasUntranslatedCondition() says why. So does a search
// with nothing to constrain its initial state with (no SMT truth constant).
#ifndef QUIVE_SMT_SMT_REWRITE_SEQUENCE_SEARCH_HH
#define QUIVE_SMT_SMT_REWRITE_SEQUENCE_SEARCH_HH

#include <map>

#include <gmpxx.h>

#include "core/memory/RootContainer.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"
#include "search/Pattern.hh"
#include "search/SequenceSearch.hh"

class MatchSearchState;
class RewritingContext;
class SMT_EngineWrapper;
class SMT_Info;
class SMT_RewriteSearchState;
class Substitution;

class SMT_RewriteSequenceSearch : public Pattern, public SequenceSearch, public SimpleRootContainer
{
public:
  // Takes over the context, the goal term and the engine, and deletes the
  // condition fragments once they are translated. maxDepth -1 is no bound;
  // =>1 searches to depth 1.
  SMT_RewriteSequenceSearch(RewritingContext* initial,
                            int searchType,
                            Term* goal,
                            const Vector<ConditionFragment*>& condition,
                            const SMT_Info& info,
                            SMT_EngineWrapper* engine,
                            int maxDepth,
                            const mpz_class& variableBase);
  SMT_RewriteSequenceSearch(const SMT_RewriteSequenceSearch&) = delete;
  SMT_RewriteSequenceSearch& operator=(const SMT_RewriteSequenceSearch&) = delete;
  ~SMT_RewriteSequenceSearch() override;

  bool hasUntranslatedCondition() const { return untranslated; }
  // The next solution; false when none is left, the computation was
  // aborted, or the condition could not be translated.
  bool findNextMatch();

  RewritingContext* getContext() const;
  int getSolutionState() const { return solutionState; }
  int getNrStates() const { return states.length(); }
  DagNode* getStateDag(int stateNr) const;
  DagNode* getStateConstraint(int stateNr) const { return states[stateNr]->constraint; }
  const mpz_class& getStateVariableNumber(int stateNr) const { return states[stateNr]->variableNumber; }
  int getStateParent(int stateNr) const { return states[stateNr]->parent; }
  // The bindings of the current match, the goal's variables first.
  const Substitution* getSubstitution() const;
  // The goal's variables of SMT sorts; their bindings are part of the
  // final constraint rather than of the substitution shown.
  const NatSet& getSMT_VarIndices() const { return smtVariables; }
  DagNode* getFinalConstraint() const { return finalConstraint; }

private:
  struct State
  {
    mpz_class variableNumber;
    SMT_RewriteSearchState* rewrites;
    RewritingContext* context;
    DagNode* constraint;
    int parent;
    int depth;
  };

  void markReachableNodes() override;
  // The search's condition as a constraint: the truth constant when it
  // asks nothing, null (after a warning) when there is not even that.
  DagNode* translateCondition(const Vector<ConditionFragment*>& condition);
  void findSMT_Variables();
  // The next state to match the goal against, or -1.
  int findNextState();
  int makeNewState();
  // Whether the current match is a solution; sets finalConstraint.
  bool checkMatch();

  const int searchType;
  const SMT_Info& smtInfo;
  SMT_EngineWrapper* const engine;
  const int maxDepth;
  NatSet smtVariables;
  std::map<int, DagNode*> smtVariableDags;
  bool offerInitial;
  bool untranslated;
  bool exhausted;
  Vector<State*> states;
  int expanding;
  int solutionState;
  MatchSearchState* goalMatcher;
  DagNode* finalConstraint;
};

#endif
