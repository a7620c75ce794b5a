// A position search that also matches one statement's left-hand side at
// the current position, with the backtracking state of the match and of
// the statement's condition, one solution per call.
//
// Invariant: `subproblem` and `conditionStates` belong to the match of
// `statement` at the current position and are owned here; the bindings of
// the current solution are in the context's substitution, whose active
// part the context protects from the collector. The positions are
// subterms of the context's root, so the state needs no root of its own.
// The context, the initial substitution and (in subclasses) the pattern
// are owned only when the flag word says so.
#ifndef QUIVE_SEARCH_SEARCH_STATE_HH
#define QUIVE_SEARCH_SEARCH_STATE_HH

#include "core/CacheableState.hh"
#include "foundation/Vector.hh"
#include "search/PositionState.hh"

class ConditionState;
class DagRoot;
class LhsAutomaton;
class PreEquation;
class RewritingContext;
class Subproblem;
class Term;
class VariableInfo;

class SearchState : public CacheableState, public PositionState
{
public:
  // The top dag is the context's root, brought up to date first.
  SearchState(RewritingContext* context, int flags = 0, int minDepth = 0, int maxDepth = -1);
  ~SearchState() override;

  // Variables (by sort and name) and the dags they are bound to before any
  // statement is matched; the variables a statement leaves unbound must be
  // among them.
  void giveInitialSubstitution(Vector<Term*>& variables, Vector<DagRoot*>& values)
  {
    initialVariables = variables;
    initialValues = values;
  }

  // The first solution of the statement at the current position, matched
  // by `automaton`; then further solutions of the same match.
  bool findFirstSolution(PreEquation* statement, LhsAutomaton* automaton);
  bool findNextSolution();

  RewritingContext* getContext() const { return context; }
  PreEquation* getStatement() const { return statement; }

private:
  bool initSubstitution(const VariableInfo& variableInfo);
  void clearConditionStates();

  RewritingContext* context;
  PreEquation* statement;
  Vector<Term*> initialVariables;
  Vector<DagRoot*> initialValues;
  Subproblem* subproblem;
  int trial;
  Vector<ConditionState*> conditionStates;
};

#endif
