// The one-step narrowings of a term: at every position (breadth first,
// frozen ones included), every unconditional rule of the position's top
// symbol whose left-hand side unifies with the subterm there, and every
// unifier of that unification, one per call.
//
// The term's variables are numbered in `dagVariables` and take the slots
// from the module's minimum substitution size on in every unification
// made here (see NarrowingUnificationProblem); the unifiers' fresh
// variables are named in the state's family.
//
// Invariant: `stepProblem`, when not null, is the unification of rule
// `ruleNr` at the current position, and its solution is the unifier
// handed out last. The context is owned and its root is the term.
#ifndef QUIVE_SEARCH_NARROWING_SEARCH_STATE_HH
#define QUIVE_SEARCH_NARROWING_SEARCH_STATE_HH

#include "core/CacheableState.hh"
#include "core/unification/NarrowingVariableInfo.hh"
#include "search/PositionState.hh"

class FreshVariableGenerator;
class NarrowingUnificationProblem;
class RewritingContext;
class Rule;
class Substitution;

class NarrowingSearchState : public CacheableState, public PositionState
{
public:
  // Takes the context over; label -1 allows any rule.
  NarrowingSearchState(RewritingContext* context,
                       FreshVariableGenerator* generator,
                       int variableFamily,
                       int label = -1,
                       int flags = 0,
                       int minDepth = 0,
                       int maxDepth = UNBOUNDED);
  ~NarrowingSearchState() override;

  bool findNextNarrowing();
  Rule* getRule() const;
  Substitution* getUnifier() const;
  // The new whole term of the narrowing found last; `replacement` gets the
  // instance of the rule's right-hand side.
  DagNode* getNarrowedDag(DagNode*& replacement) const;
  RewritingContext* getContext() const { return context; }
  const NarrowingVariableInfo& getDagVariables() const { return dagVariables; }
  int getVariableFamily() const { return variableFamily; }
  bool isIncomplete() const { return incomplete; }

private:
  RewritingContext* context;
  FreshVariableGenerator* generator;
  int variableFamily;
  int label;
  NarrowingVariableInfo dagVariables;
  int ruleNr = -1;
  NarrowingUnificationProblem* stepProblem = nullptr;
  bool stopAfterThisPosition = false;
  bool started = false;
  // Every narrowing has been handed out.
  bool exhausted = false;
  bool incomplete = false;
};

#endif
