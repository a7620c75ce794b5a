// The state of one computation over one dag: the root, the bindings of the
// statement being applied, the rewrite counters and the redex stack of fair
// rewriting, with the reduce, rewrite and fair-rewrite loops.
//
// The trace hooks do nothing here; the user-level context overrides them.
// The loops call a hook only while traceNeeded is set, and ask traceAbort
// after each before-hook and after every rule attempt; an abort stops a
// loop at once with the dag well formed. Nested computations run in
// subcontexts made by makeSubcontext, and their counts are added into the
// context that asked for them.
//
// Fair rewriting keeps its traversal in redexStack: siblings are stacked
// together above their parent, and the nodes of the positions from
// rebuildMark up to the root do not yet reflect the rewrites made below
// them (-2: the root is up to date; -1: only the root entry was replaced).
// root() brings rootDag up to date before anyone outside the fair loops
// reads it.
//
// Every binding below the active length is protected from the collector,
// also in a context made for matching only (which has no root).
#ifndef QUIVE_CORE_REWRITING_CONTEXT_HH
#define QUIVE_CORE_REWRITING_CONTEXT_HH

#include <cstddef>
#include <cstdint>

#include "core/DagNode.hh"
#include "core/RedexPosition.hh"
#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"
#include "foundation/Vector.hh"

class Equation;
class NarrowingVariableInfo;
class PreEquation;
class Rule;
class SortConstraint;

class RewritingContext : public Substitution, public SimpleRootContainer
{
public:
  enum Purpose
  {
    CONDITION_CHECK,
    SORT_COMPUTATION,
    UNSPECIFIED,
    TOP_LEVEL_COMMAND,
    META_EVALUATION
  };

  // Kinds of equational step given to traceBeforeEquation.
  enum RewriteType
  {
    NORMAL,
    BUILTIN,
    MEMOIZED
  };

  // Set by the interpreter (also from its interrupt handler) whenever
  // tracing, breaking or profiling is wanted; the loops only read it.
  static inline volatile bool traceNeeded = false;

  explicit RewritingContext(DagNode* root);
  // A context for matching only, with that many bindings (at least one),
  // all active; its bindings are protected like any other context's.
  explicit RewritingContext(int substitutionSize);
  ~RewritingContext() override;

  // Contexts of every class are made and deleted in great numbers, nearly
  // always last made first deleted: the memory of deleted ones is kept by
  // size and handed out again.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  void markReachableNodes() override;

  virtual RewritingContext* makeSubcontext(DagNode* root, int purpose = UNSPECIFIED);
  // A subcontext kept between computations (a suspended search) resumes as
  // part of another computation: its work now belongs to `parent`, as if
  // `parent` had made it. A context that knows no parent ignores this.
  virtual void reparent(RewritingContext* parent);
  virtual int traceBeginEquationTrial(DagNode* subject, const Equation* equation);
  virtual int traceBeginRuleTrial(DagNode* subject, const Rule* rule);
  virtual int traceBeginMembershipTrial(DagNode* subject, const SortConstraint* sortConstraint);
  virtual void traceEndTrial(int trialRef, bool success);
  virtual void traceExhausted(int trialRef);
  virtual void traceBeforeEquation(DagNode* redex, const Equation* equation, int type);
  virtual void traceAfterEquation(DagNode* replacement);
  virtual void traceBeforeRule(DagNode* redex, const Rule* rule);
  virtual void traceAfterRule(DagNode* replacement);
  virtual void traceBeforeMembership(DagNode* subject, const SortConstraint* sortConstraint);
  virtual bool traceAbort();
  virtual void traceBeginFragment(int trialRef, const PreEquation* statement, int fragmentIndex, bool firstAttempt);
  virtual void traceEndFragment(int trialRef, const PreEquation* statement, int fragmentIndex, bool success);
  // A narrowing step: the rule, the redex, the instance of the rule's
  // right-hand side, the variables of the narrowed term (slot k of the
  // unifier, counted from the module's minimum substitution size, binds
  // variable k), the unifier and the new whole term.
  virtual void traceNarrowingStep(Rule* rule,
                                  DagNode* redex,
                                  DagNode* replacement,
                                  const NarrowingVariableInfo* variables,
                                  const Substitution* unifier,
                                  DagNode* newState);
  // A variant narrowing step: as above with the equation, plus the old and
  // new bindings of the searched term's variables.
  virtual void traceVariantNarrowingStep(Equation* equation,
                                         const Vector<DagNode*>& oldBindings,
                                         DagNode* redex,
                                         DagNode* replacement,
                                         const NarrowingVariableInfo& variantVariables,
                                         const Substitution* unifier,
                                         DagNode* newVariant,
                                         const Vector<DagNode*>& newBindings,
                                         const NarrowingVariableInfo& termVariables);

  // The root, rebuilt first when fair rewriting left it out of date.
  DagNode* root();
  // Equational normal form of the root, in place.
  void reduce() { reduceNode(rootDag); }
  // Brings `node` to normal form in place with this context's own
  // substitution and counters, where a subcontext would cost more than a
  // short reduction: the active bindings are set aside, protected with the
  // node and `keep`, and put back after. Answers false, doing nothing, when the
  // reduction needs a subcontext of its own: while anything is traced (a
  // subcontext has its own trace settings) or when the substitution is too
  // short for the statements of the node's module.
  bool reduceAside(DagNode* node, DagNode* keep = nullptr);
  // Whether reduceAside would reduce `node` (or any node of its module).
  bool canReduceAside(DagNode* node) const { return !traceNeeded && getSize() >= substitutionSizeFor(node); }
  // The size a substitution must have for reduceAside to reduce a node of
  // the module of `node`'s symbol.
  static int substitutionSizeFor(DagNode* root);
  // reduceAside for a caller that knows it may (canReduceAside), with
  // `reduce(node)` making the reduction: a theory's own loop for its nodes.
  template<class Reduce>
  void reduceAsideBy(DagNode* node, DagNode* keep, Reduce reduce);
  // The nodes being reduced aside, outermost first: what a subcontext's
  // root would have been, for the trace and the debugger to show.
  int getNrAsideReductions() const { return setAside.nodeIndices.length(); }
  DagNode* getAsideReduction(int i) const { return setAside.entries[setAside.nodeIndices[i]]; }
  // Rule rewriting, outermost first, restarting from the root after each
  // rewrite. For every rewriting loop a negative limit means no limit and a
  // limit of 0 only reduces.
  void rewrite(std::int64_t limit);
  // Fair rewriting: bottom-up traversals that give every position up to
  // `gas` rule rewrites per visit, until a traversal changes nothing or the
  // limit is used up; fairContinue resumes a run the limit stopped.
  void fairRewrite(std::int64_t limit, std::int64_t gas);
  void fairContinue(std::int64_t limit);
  void fairStart(std::int64_t gas);
  // One traversal (or the rest of a suspended one); `limit` is used up by
  // the rewrites made. Answers whether the traversal made progress.
  bool fairTraversalStep(std::int64_t& limit);
  void rebuildToRoot();

  std::int64_t getMembershipCount() const { return membershipRewrites; }
  std::int64_t getEqCount() const { return equationRewrites; }
  std::int64_t getRlCount() const { return ruleRewrites; }
  std::int64_t getNarrowingCount() const { return narrowingSteps; }
  std::int64_t getVariantNarrowingCount() const { return variantNarrowingSteps; }
  std::int64_t getTotalCount() const
  {
    return membershipRewrites + equationRewrites + ruleRewrites + narrowingSteps + variantNarrowingSteps;
  }
  void incrementMembershipCount(std::int64_t n = 1) { membershipRewrites += n; }
  void incrementEqCount(std::int64_t n = 1) { equationRewrites += n; }
  void incrementRlCount(std::int64_t n = 1) { ruleRewrites += n; }
  void incrementNarrowingCount(std::int64_t n = 1) { narrowingSteps += n; }
  void incrementVariantNarrowingCount(std::int64_t n = 1) { variantNarrowingSteps += n; }
  void addCountsFrom(const RewritingContext& other);
  // Adds all five counters of `other` to these and zeroes them there, so
  // that work counted in a context that lives on is counted here once.
  void transferCountsFrom(RewritingContext& other);
  // Clears the membership, equation and rule counters.
  void resetCounts();

private:
  void reduceNode(DagNode* node);
  // The two halves of reduceAsideBy: the active bindings, `keep` and
  // `node` set aside (answering where), and the bindings put back.
  int setAsideBindings(DagNode* node, DagNode* keep);
  void putBackBindings(int base);
  bool fairTraversal();
  void descendToLeaf(int index);
  bool rewriteAtCurrentPosition(bool mayBecomeUnstackable);
  bool finishChildren();

  DagNode* rootDag;
  std::int64_t membershipRewrites;
  std::int64_t equationRewrites;
  std::int64_t ruleRewrites;
  std::int64_t narrowingSteps;
  std::int64_t variantNarrowingSteps;
  Vector<RedexPosition> redexStack;
  // Bindings set aside by reduceAside, innermost last: a plain buffer,
  // since its entries are always written before they are read.
  struct SetAside
  {
    DagNode** entries = nullptr;
    int length = 0;
    int capacity = 0;
    // Per reduction under way, outermost first: where its node is kept.
    Vector<int> nodeIndices;

    SetAside() = default;
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;
    ~SetAside() { delete[] entries; }
    void grow(int needed);
  };
  SetAside setAside;
  int currentPosition;
  int rebuildMark;
  bool madeProgress;
  std::int64_t rewritesLeft;
  std::int64_t gasPerPosition;
  std::int64_t gasLeft;
  int lazyRegionStart;
};

// Reducing a node in place: the one step that every loop inlines. The top
// symbol is read afresh after every rewrite, since the node may have been
// overwritten by another operator. A memoised operator answers false after
// bringing the node to its normal form in place (a memo hit, or equations
// followed by a reduction of the result), and so does an operator whose
// node collapsed to a reduced argument: the node is then already reduced
// and carries the sort of its new top symbol, which must not be replaced by
// one computed from the old.
inline void
RewritingContext::reduceNode(DagNode* node)
{
  while (!node->isReduced())
    {
      if (!node->symbol()->eqRewrite(node, *this))
        {
          if (node->isReduced())
            return;
          node->setReduced();
          node->setSortFromUniqueIndex(*this);
          return;
        }
    }
}

// The entries set aside are the active bindings, `keep` and `node`, the
// last of which the debugger reads through nodeIndices.
inline int
RewritingContext::setAsideBindings(DagNode* node, DagNode* keep)
{
  int nrActive = getActiveLength();
  int base = setAside.length;
  int top = base + nrActive + 2;
  if (top > setAside.capacity)
    setAside.grow(top);
  DagNode** saved = setAside.entries + base;
  DagNode* const* bindings = bindingArray();
  for (int i = 0; i < nrActive; ++i)
    saved[i] = bindings[i];
  saved[nrActive] = keep;
  saved[nrActive + 1] = node;
  setAside.length = top;
  setAside.nodeIndices.append(top - 1);
  setActiveLength(0);
  return base;
}

inline void
RewritingContext::putBackBindings(int base)
{
  // The reduction may have grown the set-aside stack and moved it.
  DagNode** saved = setAside.entries + base;
  int nrActive = setAside.length - base - 2;
  DagNode** restored = bindingArray();
  for (int i = 0; i < nrActive; ++i)
    restored[i] = saved[i];
  setActiveLength(nrActive);
  setAside.length = base;
  setAside.nodeIndices.contractTo(setAside.nodeIndices.length() - 1);
}

template<class Reduce>
inline void
RewritingContext::reduceAsideBy(DagNode* node, DagNode* keep, Reduce reduce)
{
  int base = setAsideBindings(node, keep);
  reduce(node);
  putBackBindings(base);
}

inline void
RewritingContext::addCountsFrom(const RewritingContext& other)
{
  membershipRewrites += other.membershipRewrites;
  equationRewrites += other.equationRewrites;
  ruleRewrites += other.ruleRewrites;
  narrowingSteps += other.narrowingSteps;
  variantNarrowingSteps += other.variantNarrowingSteps;
}

inline void
RewritingContext::transferCountsFrom(RewritingContext& other)
{
  addCountsFrom(other);
  other.resetCounts();
  other.narrowingSteps = 0;
  other.variantNarrowingSteps = 0;
}

inline void
RewritingContext::resetCounts()
{
  membershipRewrites = 0;
  equationRewrites = 0;
  ruleRewrites = 0;
}

#endif
