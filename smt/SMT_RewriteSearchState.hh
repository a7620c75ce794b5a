// The one-step rewrites of one state of a search modulo SMT: the state is
// a term and a constraint, and a rule rewrites it when its left-hand side
// matches the whole term and the constraint together with the rule's
// instantiated condition is satisfiable. Rules apply at the top only, every
// rule of the term's top symbol in table order, nonexec ones included.
//
// The variables of a rule that its left-hand side leaves unbound are bound
// to fresh variables #n-X, n counting up from the state's number; the new
// state's number is the last one used (`counter`).
//
// Invariant: while the engine is used for this state, its base frame holds
// the state's constraint (asserted by the first call) and, after a true
// answer, one pushed frame holds the condition of that rewrite; the next
// call pops it. `subproblem` belongs to the current match of `rule`, and
// `freshSlots` are the substitution slots bound to fresh variables for the
// current rewrite.
#ifndef QUIVE_SMT_SMT_REWRITE_SEARCH_STATE_HH
#define QUIVE_SMT_SMT_REWRITE_SEARCH_STATE_HH

#include <gmpxx.h>

#include "core/CacheableState.hh"
#include "core/memory/RootContainer.hh"
#include "foundation/NatSet.hh"

class DagNode;
class RewritingContext;
class Rule;
class SMT_EngineWrapper;
class SMT_Info;
class Subproblem;

class SMT_RewriteSearchState : public CacheableState, public SimpleRootContainer
{
public:
  enum Flags
  {
    GC_CONTEXT = 2,  // the state deletes its context
    GC_ENGINE = 4    // the state deletes its engine
  };

  // The context's root is the state's term.
  SMT_RewriteSearchState(RewritingContext* context,
                         DagNode* constraint,
                         const SMT_Info& info,
                         SMT_EngineWrapper* engine,
                         const mpz_class& variableBase,
                         int flags = 0);
  SMT_RewriteSearchState(const SMT_RewriteSearchState&) = delete;
  SMT_RewriteSearchState& operator=(const SMT_RewriteSearchState&) = delete;
  ~SMT_RewriteSearchState() override;

  // The next rewrite; false when there is none left or the computation
  // was aborted.
  bool findNextRewrite();

  DagNode* getNewTerm() const { return newTerm; }
  DagNode* getNewConstraint() const { return newConstraint; }
  // The number of the last fresh variable of the current rewrite.
  const mpz_class& getMaxVariableNumber() const { return counter; }
  Rule* getRule() const { return rule; }

private:
  void markReachableNodes() override;
  // The rules from ruleNr on; false when none gives a rewrite.
  bool tryRules();
  // The rewrite of the current match, with fresh variables, the rule's
  // condition and the right-hand side.
  bool completeRewrite();
  // The rewrite of the next solution of the current match.
  bool findNextSolution();
  void unbindFreshSlots();
  // The rule's condition as a constraint (null when it asks nothing);
  // false, after a warning, for a fragment that cannot be one.
  bool translateCondition(DagNode*& constraint);
  // Reports the rewrite when tracing; false when that aborted it.
  bool traceRewrite();

  RewritingContext* const context;
  DagNode* const constraint;
  const SMT_Info& smtInfo;
  SMT_EngineWrapper* const engine;
  const mpz_class variableBase;
  const int flags;
  DagNode* subject;
  int ruleNr;
  Rule* rule;
  Subproblem* subproblem;
  NatSet freshSlots;
  mpz_class counter;
  DagNode* newTerm;
  DagNode* newConstraint;
};

#endif
