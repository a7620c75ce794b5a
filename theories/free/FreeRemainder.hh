// What is left to check of one equation once the discrimination net of its
// top symbol has reached a leaf.
//
// The net has compared every symbol of the equation's free skeleton and
// left on its stack the argument array of every free subterm still needed.
// A remainder binds the variables, checks sorts, repeated variables and
// alien subterms, evaluates the condition and rewrites the subject in
// place. It is classified once, when made:
// - super-fast (1): unconditional, linear, alien-free, and no variable
//   needs a sort check; binding cannot fail;
// - fast (-1): the same, but some sort checks, each answered by one 64-bit
//   word (every fastLeqBound is at most 64);
// - slow (0): everything else, through slowMatchReplace.
// The fast classes bind straight into the context's substitution, which is
// neither sized nor cleared, and call no trace hook.
#ifndef QUIVE_THEORIES_FREE_FREE_REMAINDER_HH
#define QUIVE_THEORIES_FREE_FREE_REMAINDER_HH

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/memory/DagMemory.hh"
#include "core/memory/RootContainer.hh"
#include "core/DagNode.hh"
#include "core/statements/Equation.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/Sort.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeLhsStructs.hh"
#include "theories/free/FreeOccurrence.hh"
#include "theories/free/FreeRhsAutomaton.hh"

class EqualityConditionFragment;
class Instruction;
class LhsAutomaton;

class FreeRemainder : private FreeLhsStructs
{
public:
  enum Speed : std::int8_t
  {
    FAST = -1,
    SLOW = 0,
    SUPER_FAST = 1
  };
  // A net stack of up to this many entries is saved on the machine stack
  // around a condition check; its block should have room for that many.
  static constexpr int SAVED_STACK_ENTRIES = 16;

  FreeRemainder(Equation* equation,
                const Vector<FreeOccurrence>& freeSymbols,
                const Vector<FreeOccurrence>& freeVars,
                const Vector<FreeOccurrence>& boundVars,
                const Vector<FreeOccurrence>& gndAliens,
                const Vector<FreeOccurrence>& nonGndAliens,
                const Vector<int>& bestSequence,
                const Vector<LhsAutomaton*>& subAutomata,
                const Vector<int>& slotTranslation);
  // A remainder for an equation whose left-hand side is not a free term: it
  // only runs the equation's own lhs automaton.
  explicit FreeRemainder(Equation* equation);
  FreeRemainder(const FreeRemainder&) = delete;
  FreeRemainder& operator=(const FreeRemainder&) = delete;
  ~FreeRemainder();

  // What a failed attempt at a leaf leaves for the later remainders of
  // the same walk: the normal form its condition's first instance was
  // reduced to, and the rewrites building and reducing it took, for a
  // remainder whose condition starts with the same instance (the same
  // term over the same subterms of the subject) to stand for its own;
  // `instanceClass` -1 when there is none.
  struct ReducedInstance
  {
    int instanceClass = -1;
    DagNode* normalForm;
    std::int64_t eqRewrites;
    std::int64_t mbRewrites;
  };
  // The inline paths; a slow remainder passes to slowMatchReplace.
  // `reduced`, when not null, is what the attempts before this one in the
  // same walk left.
  bool fastMatchReplace(DagNode* subject,
                        RewritingContext& context,
                        Vector<DagNode**>& stack,
                        ReducedInstance* reduced = nullptr) const;
  // Gives the remainders whose conditions start with the same instance
  // (and may stand one reduction for another) a class in common.
  static void findSharedInstances(const Vector<FreeRemainder*>& remainders);
  // What an attempt to rewrite answers (the net's walks pass it on to the
  // reduction loop): whether the subject was rewritten in place, and what
  // is known of its cell then.
  enum Outcome
  {
    NOT_REWRITTEN,
    // Rewritten into any node.
    REWRITTEN,
    // Rewritten into a free node over reduced arguments.
    REWRITTEN_OVER_REDUCED,
    // Rewritten into a free node with its arguments in the cell, not
    // reduced, over some unreduced argument.
    REWRITTEN_FREE_NOT_REDUCED
  };
  // A super-fast remainder cannot fail.
  // `wideSubject`: the subject's symbol may take more arguments than fit
  // in the cell, so that its bindings may be a copy of them.
  template<bool wideSubject = false>
  Outcome superFastMatchReplace(DagNode* subject, RewritingContext& context, DagNode** const* stack) const;
  // For a super-fast remainder whose right-hand side needs no bindings: the
  // result of its rewrite, which the subject need not be made for (a bound
  // subterm, when it is reduced, or the kept ground right-hand side); else
  // null.
  DagNode* immediateResult(DagNode** const* stack) const;
  bool repeatsInPlace() const { return repeats; }
  // A rewrite by such a remainder of a subject that one of them has just
  // rewritten (its cell is a fresh unreduced call of the symbol): the new
  // arguments replace the old, all read first since some are the
  // subject's own. Answers whether they are all reduced. Counts nothing.
  bool stepInPlace(DagNode** args, DagNode** const* stack) const;
  // For a remainder that binds with no checks (super-fast, or with a
  // condition decided from the stack) whose right-hand side is one call
  // over variables the match binds and kept ground subterms: the number of
  // its arguments (else 0), which stepInPlace reads, and its symbol.
  int getNrDirectArgs() const { return nrDirectArgs; }
  // Where the k-th of those arguments is read on the stack: the entry
  // and the index in it.
  int getDirectPosition(int k) const { return directSources[k].position; }
  int getDirectArgIndex(int k) const { return directSources[k].argIndex; }
  // For such a remainder whose right-hand side is a node over calls (see
  // nrOuterArgs), as a call is evaluated while a right-hand side is built:
  // the right-hand side made from the subterms on the stack, its inner
  // calls evaluated as they would be built, and then its outer call too
  // when they come out reduced: the outer call's result, or else its new
  // node. The rewrite is counted. Null when calls nest too deep to go on
  // here.
  //
  // The same for a super-fast remainder whose right-hand side is any other
  // flat program over few slots (MAX_WHOLE_SLOTS): the variables it reads
  // are bound into slots of its own, and the right-hand side is made as a
  // condition's instance is (FreeRhsAutomaton::constructInstance), its
  // calls evaluated as they are built and its top call followed; not
  // when that top call is of the left-hand side's own symbol.
  bool buildsEvaluated() const { return evaluatedBuild != NOT_EVALUATED; }
  //
  // A call whose arguments are all free constants has a normal form that
  // depends on nothing else: once reached, it is kept with the number of
  // rewrites it took, and a call over the same constants gets both with
  // no build (see ConstantCalls). `args` are the call's arguments, which
  // the stack's first entry need not be once the walk is over.
  DagNode* buildEvaluated(DagNode** const* stack, DagNode* const* args, RewritingContext& context) const
  {
    if (constantCredit > 0)
      {
        if (DagNode* d = keptConstantCall(args, context))
          return d;
        return buildOverConstants(stack, args, context);
      }
    return buildAnew(stack, context);
  }
  // Called as each reduction loop ends. Evaluation never runs one, so no
  // right-hand side is being built inside another then; this also puts
  // right a depth left raised by an evaluation that memory exhaustion
  // broke off.
  static void endNesting() { nestedDepth = 0; }
  Symbol* getDirectSymbol() const { return flatLast->symbol; }
  // Whether a call this remainder forwards, or the outer call of its
  // nested right-hand side, is to be followed on as a right-hand side is
  // built: a credit that each walk that reaches no normal form lowers and
  // each one that does fills again.
  bool followsOn() const { return followCredit > 0; }
  void followed(bool reachedNormalForm) const
  {
    followCredit = reachedNormalForm ? FreeRhsAutomaton::MAX_CREDIT : followCredit - 1;
  }
  enum Verdict
  {
    FAILS,
    HOLDS,
    UNKNOWN
  };
  // Whether the equation applies to the subterms a walk of the net left
  // on its stack, answered with nothing bound or built: HOLDS for a
  // super-fast remainder, the verdict of a condition decided from the
  // stack, UNKNOWN for anything else; counted as verdictFromStack counts.
  [[gnu::always_inline]] Verdict appliesFromStack(DagNode** const* stack, RewritingContext& context) const
  {
    if (fast == SUPER_FAST)
      return HOLDS;
    if (!decidedFromStack())
      return UNKNOWN;
    return verdictFromStack(stack, context);
  }
  bool needsNoBindings() const { return noBindings; }
  // A conditional remainder whose condition is decided from the net's
  // stack, and that binds with no checks.
  bool decidedFromStack() const { return checkedInline && !conditionReduces && bindsWithoutChecks; }
  // A remainder that binds with no checks and whose condition is one call
  // over variables the match binds and kept ground subterms, compared
  // with a ground term, as in ge(M, N) = T: it may be decided by following
  // that call from where the match finds its arguments, with nothing bound
  // or built. Whether the shape is there at all, then whether it is usable
  // now (which needs the condition to have been solved once, for its
  // ground side).
  bool mayFollowCondition() const { return conditionShape && checkedInline && conditionReduces; }
  bool conditionFollowable() const
  {
    if (followableCondition < 0)
      prepareFollowableCondition();
    return followableCondition > 0;
  }
  // For such a condition: the call's symbol and arity, its arguments from
  // the stack (false if one is not reduced), and the ground side.
  Symbol* getConditionSymbol() const { return conditionChecks[0].buildLast->symbol; }
  int getNrConditionArgs() const { return conditionChecks[0].buildLast->nrArgs; }
  bool conditionArguments(DagNode** args, DagNode** const* stack) const
  {
    int nrArgs = conditionChecks[0].buildLast->nrArgs;
    bool allReduced = true;
    for (int k = 0; k < nrArgs; ++k)
      {
        args[k] = stack[conditionSources[k].position][conditionSources[k].argIndex];
        allReduced &= args[k]->isReduced();
      }
    return allReduced;
  }
  DagNode* getConditionGround() const { return conditionChecks[0].ground; }
  // The class of the condition's instance (see instanceClass), -1 when no
  // other remainder starts with the same one.
  int getInstanceClass() const { return instanceClass; }
  // Evaluations inside one another (nested right-hand sides, followed
  // conditions) are frames of the machine's stack: they are bounded, and
  // the rest is left to the reduction loop.
  static constexpr int MAX_NESTED_DEPTH = 8;
  static bool enterNesting()
  {
    if (nestedDepth == MAX_NESTED_DEPTH)
      return false;
    ++nestedDepth;
    return true;
  }
  static void leaveNesting() { --nestedDepth; }
  bool slowMatchReplace(DagNode* subject, RewritingContext& context, Vector<DagNode**>& stack) const;
  bool slowMatchReplace2(DagNode* subject, RewritingContext& context, Vector<DagNode**>& stack) const;
  // The checks of the slow path that need neither a condition nor
  // subproblems, binding into a plain array (a stack-machine frame).
  bool checkAndBind(DagNode** bindings, Vector<DagNode**>& stack) const;

  // Binds the free variables into `bindings` with the fast sort check;
  // false when a check fails. Super-fast remainders never fail.
  bool fastBind(DagNode** bindings, DagNode** const* stack) const;
  void superFastBind(DagNode** bindings, DagNode** const* stack) const;
  // Only the bindings the right-hand side reads.
  void rhsBind(DagNode** bindings, DagNode** const* stack) const;
  // A right-hand side of one call whose other arguments are kept ground
  // subterms is direct too once those are in a table the net keeps, and so
  // is a nested one (see nrOuterArgs) with such arguments: the net gives
  // it the stack entry that points to the table (`groundSlot`), and the
  // ground subterms go at its end. They are built here, when they
  // come out reduced; otherwise the rewrite keeps building them.
  void placeDirectGrounds(int groundSlot, Vector<DagNode*>& table);

  // The stack machine's chain for a conditional equation: its condition's
  // evaluations and checks, then its right-hand side; owned, null when the
  // equation has no condition or the machine was not compiled.
  const Instruction* getConditionSequence() const { return conditionSequence; }
  void setConditionSequence(Instruction* sequence);

  std::int8_t getSpeed() const { return fast; }
  bool isForeign() const { return foreign; }
  bool hasNonGroundAliens() const { return !alienAutomata.empty(); }
  Equation* getEquation() const { return equation; }
  const Vector<FreeVariable>& getFreeVariables() const { return freeVariables; }

private:
  static bool sortCheckFast(const DagNode* d, const Sort* sort);
  // Builds the right-hand side over the subject and counts the rewrite;
  // the answer is that of replaceByRhs.
  Outcome applyRhs(DagNode* subject, RewritingContext& context) const;
  // Builds the right-hand side over the subject; answers what is known of
  // the subject's cell afterwards. With `evaluate` the calls below its top
  // may be evaluated as they are built (nothing may be traced then).
  Outcome replaceByRhs(DagNode* subject, RewritingContext& context, bool evaluate) const;
  // The subject's cell becomes a copy of `value`.
  static void cloneOver(DagNode* value, DagNode* subject);
  void findRhsShortcut();
  void findDirectSources();
  struct DirectSource;
  bool findDirectSource(int source,
                        const FreeRhsAutomaton::FlatInstruction* before,
                        DirectSource& where,
                        FreeRhsAutomaton::GroundDag*& ground) const;
  bool findSource(int source,
                  const FreeRhsAutomaton::FlatInstruction* first,
                  const FreeRhsAutomaton::FlatInstruction* before,
                  DirectSource& where,
                  FreeRhsAutomaton::GroundDag*& ground) const;
  void findNestedSources(const FreeRhsAutomaton::FlatInstruction* inner,
                         const FreeRhsAutomaton::FlatInstruction* second);
  Outcome directReplace(DagNode* subject, RewritingContext& context, DagNode** const* stack) const;
  void findConditionChecks(bool sortChecksFast);
  void refuse();
  // What the condition checks say of the condition over these bindings:
  // UNKNOWN when there are none, a dag they look at is not reduced yet or
  // a ground side has not been built yet. Counts the rewrites of the
  // equality tests evaluated unless the answer is UNKNOWN.
  Verdict conditionVerdict(DagNode* const* bindings, RewritingContext& context) const;
  // The same before anything is bound, from where the match finds the
  // dags; for a condition that compares bound dags only.
  Verdict verdictFromStack(DagNode** const* stack, RewritingContext& context) const;
  [[gnu::noinline]] Verdict verdictFromStackFirst(DagNode** const* stack, RewritingContext& context) const;
  template<class DagAt>
  Verdict verdictOver(DagAt dagAt, RewritingContext& context) const;
  // The whole rewrite of a remainder whose checks build and reduce
  // instances (conditionReduces), as slowMatchReplace would make it.
  [[gnu::noinline]] bool solveConditionInline(DagNode* subject,
                                              RewritingContext& context,
                                              Vector<DagNode**>& stack,
                                              ReducedInstance* reduced) const;
  // slowMatchReplace, which may collect: nothing is left for later
  // attempts.
  bool slowMatchReplaceForgetting(DagNode* subject,
                                  RewritingContext& context,
                                  Vector<DagNode**>& stack,
                                  ReducedInstance* reduced) const
  {
    if (reduced != nullptr)
      reduced->instanceClass = -1;
    return slowMatchReplace(subject, context, stack);
  }
  // Whether the condition's first instance may stand for, or be stood
  // for by, another remainder's: its first check builds an instance, and
  // nothing else reads what that build leaves below the instance.
  bool mayShareFirstInstance() const;
  bool sameFirstInstance(const FreeRemainder& other) const;
  bool sameLocatedTerms(const Term* mine, const FreeRemainder& other, const Term* theirs) const;
  // Where the match finds the dag it binds to a variable; false, with
  // nothing written, for a variable it does not bind.
  bool locate(int varIndex, std::int16_t& position, std::int16_t& argIndex) const;
  // Whether reductions in the equation's module over equal subjects are
  // always alike.
  bool reductionsAlike() const;
  // The first look at a check whose ground side was not kept yet.
  bool prepareCheck(int index) const;
  void findUnboundSlots() const;
  bool checkConditionKeepingStack(DagNode* subject,
                                  RewritingContext& context,
                                  Subproblem* subproblem,
                                  Vector<DagNode**>& stack) const;

  std::int8_t fast;
  bool foreign;
  // The pattern could not be laid out in 16-bit records; it never matches.
  bool unusable;
  // No variable needs a sort check: each one's sort is the only maximal
  // sort of an error-free kind (what makes an unconditional remainder
  // super-fast; a conditional one is slow for its condition alone).
  bool bindsWithoutChecks = true;
  // The equation's, kept here for the slow path's first looks.
  bool hasCondition;
  int nrProtectedVariables;
  // What the super-fast path reads, kept together so that a rewrite
  // touches few cache lines: the bindings to make, as bounds into the
  // records held here (or in `bindList` when there are more), and the
  // instructions of a flat right-hand side.
  struct Binding
  {
    std::int16_t position;
    std::int16_t argIndex;
    std::int32_t varIndex;
  };
  static constexpr int NR_INLINE_BINDINGS = 4;
  // When the bindings are the subject's arguments in order, their number
  // (at least MIN_COPIED_BINDINGS), else 0.
  static constexpr int MIN_COPIED_BINDINGS = 4;
  int nrCopiedBindings = 0;
  const Binding* firstBinding = nullptr;
  const Binding* endBinding = nullptr;
  // The end of those a flat right-hand side reads, which come first: the
  // fast paths that go straight on to it bind no more (the variables only
  // a condition decided from the stack looks at, those inside a subterm
  // the right-hand side reuses); the others bind them all.
  const Binding* endRhsBinding = nullptr;
  // Puts the bindings the right-hand side reads first and sets
  // endRhsBinding.
  void orderRhsBindings(Binding* bindings, int nrBindings);
  void bindUpTo(const Binding* end, DagNode** bindings, DagNode** const* stack) const;
  const FreeRhsAutomaton::FlatInstruction* flatFirst = nullptr;
  // Null when the right-hand side is not flat.
  const FreeRhsAutomaton::FlatInstruction* flatLast = nullptr;
  // The slot of the dag a bare-variable right-hand side copies, else -1.
  int rhsSlot = -1;
  // Where the match finds that dag (stack entry and argument), when it
  // binds it; collapsePosition is -1 otherwise.
  std::int16_t collapsePosition = -1;
  std::int16_t collapseArgIndex = -1;
  // Either of the two shortcuts that need no bindings, tested once.
  bool noBindings = false;
  // A remainder that binds with no checks, super-fast or with a condition
  // decided from the stack, whose right-hand side is one node, its
  // arguments in the cell, over variables the match binds and kept ground
  // subterms: the number of those arguments, found where the match would
  // have bound them (or in the net's table of ground subterms), so that
  // the rewrite copies them straight from the subject with no bindings
  // made and read back; 0 otherwise.
  std::int8_t nrDirectArgs = 0;
  // That one node is a call of the left-hand side's own symbol, as in
  // lt(s(X), s(Y)) = lt(X, Y): once the subject has been rewritten, the
  // next rewrite by such a remainder only changes the cell's arguments.
  bool repeats = false;
  struct DirectSource
  {
    std::int16_t position;
    std::int16_t argIndex;
  };
  DirectSource directSources[FreeRhsAutomaton::MAX_FLAT_ARITY];
  // The arguments of such a call that are kept ground subterms, until the
  // net places them (null for the others), and the call's arity then.
  FreeRhsAutomaton::GroundDag* directGrounds[FreeRhsAutomaton::MAX_FLAT_ARITY] = {};
  std::int8_t nrPendingDirectArgs = 0;
  // A right-hand side of two nodes, a call over variables the match binds
  // and kept ground subterms as one argument of a node over such
  // arguments, as in cNat(addc(F, P, Q)) or dub(B, gtesubtb(B, P, Q)):
  // the arity of the outer node (nrOuterArgs, else 0) and of the inner
  // call, which argument of the outer node the call is (innerAt), the
  // call's record (its symbol, flags and credit) and where its arguments
  // are found; directSources gives the outer node's others.
  std::int8_t nrOuterArgs = 0;
  // How buildEvaluated makes the right-hand side: as a nested one, as a
  // whole program into slots of its own, or not at all.
  enum EvaluatedBuild : std::int8_t
  {
    NOT_EVALUATED,
    NESTED,
    WHOLE
  };
  EvaluatedBuild evaluatedBuild = NOT_EVALUATED;
  // Whether calls over free constants are looked up (see ConstantCalls):
  // a credit that each call over anything else lowers and each call found
  // fills again; from 0 on they no longer are. nrCallArgs: the arity of
  // the call, up to MAX_CONSTANT_ARGS.
  mutable std::uint8_t constantCredit = 0;
  std::int8_t nrCallArgs = 0;
  // The slots a whole build uses: below this bound the bindings fit in a
  // frame of the machine's stack.
  static constexpr int MAX_WHOLE_SLOTS = 24;
  [[gnu::noinline]] DagNode* buildNested(DagNode** const* stack, RewritingContext& context) const;
  [[gnu::noinline]] DagNode* buildWhole(DagNode** const* stack, RewritingContext& context) const;
  bool fitsWholeBuild() const;
  // All of placeDirectGrounds but deciding whether calls over free
  // constants are looked up, which needs the build it settles.
  void placeGroundsForBuild(int groundSlot, Vector<DagNode*>& table);
  DagNode* buildAnew(DagNode** const* stack, RewritingContext& context) const
  {
    return evaluatedBuild == WHOLE ? buildWhole(stack, context) : buildNested(stack, context);
  }
  // The kept normal form of a call over the same symbols, its rewrites
  // counted; else null.
  [[gnu::noinline]] DagNode* keptConstantCall(DagNode* const* args, RewritingContext& context) const;
  [[gnu::noinline]] DagNode* buildOverConstants(DagNode** const* stack,
                                                DagNode* const* args,
                                                RewritingContext& context) const;
  // The normal forms of calls over free constants, few, in pairs of
  // entries that the constants' symbols pick. The dag of a free constant
  // is its symbol, and no other dag has that symbol: the symbols are the
  // whole key, and an argument whose symbol is in a key is that constant.
  // The kept normal forms are roots, kept for as long as the module lives,
  // so only small ones are kept: free constants and free nodes over them.
  static constexpr int MAX_CONSTANT_ARGS = 4;
  struct ConstantCalls : public SimpleRootContainer
  {
    static constexpr int NR_ENTRIES = 32;
    struct Entry
    {
      const Symbol* key[MAX_CONSTANT_ARGS] = {};
      DagNode* normalForm = nullptr;
      std::int64_t rewrites = 0;
    };
    Entry entries[NR_ENTRIES];
    // The first entry of the key's pair.
    static int indexOf(const Symbol* const* key, int nrArgs);
    static bool matches(const Entry& e, const Symbol* const* key, int nrArgs);
    void markReachableNodes() override;
  };
  mutable std::unique_ptr<ConstantCalls> constantCalls;
  template<int nrArgs>
  DagNode* keptConstantCall(const ConstantCalls* calls, DagNode* const* args, RewritingContext& context) const;
  std::int8_t nrInnerArgs = 0;
  std::int8_t innerAt = 0;
  const FreeRhsAutomaton::FlatInstruction* innerRecord = nullptr;
  DirectSource innerSources[FreeRhsAutomaton::MAX_FLAT_ARITY];
  FreeRhsAutomaton::GroundDag* innerGrounds[FreeRhsAutomaton::MAX_FLAT_ARITY] = {};
  // The same for a second call, another argument of the outer node, as in
  // dub(rNot(B), gtesubtb(B, P, Q)); null record when there is none. The
  // calls are made in the order of the right-hand side.
  std::int8_t nrSecondArgs = 0;
  std::int8_t secondAt = 0;
  const FreeRhsAutomaton::FlatInstruction* secondRecord = nullptr;
  DirectSource secondSources[FreeRhsAutomaton::MAX_FLAT_ARITY];
  FreeRhsAutomaton::GroundDag* secondGrounds[FreeRhsAutomaton::MAX_FLAT_ARITY] = {};
  // The outer node of a nested right-hand side, when its symbol may have
  // equations, over reduced arguments: evaluated as a call, while that
  // keeps reaching normal forms (followsOn); else made as a node.
  [[gnu::noinline]] DagNode* evaluateOuter(DagNode* const* outer, RewritingContext& context) const;
  DagNode* makeOuter(DagNode* const* outer, bool allReduced) const;
  // A new node of record `i` over `args` (at most MAX_FLAT_ARITY), flagged
  // reduced when they are and its symbol allows.
  static DagNode* makeNode(const FreeRhsAutomaton::FlatInstruction* i,
                           DagNode* const* args,
                           int nrArgs,
                           bool allReduced);
  // One inner call of a nested right-hand side: evaluated when its
  // arguments are reduced and its record allows, else made as a node.
  [[gnu::always_inline]] static DagNode* makeInnerCall(const FreeRhsAutomaton::FlatInstruction* i,
                                DagNode* const* in,
                                int nrInner,
                                bool innerReduced,
                                RewritingContext& context);
  // A kept ground subterm to place in the net's table, and the source that
  // is to point there.
  struct GroundPlace
  {
    FreeRhsAutomaton::GroundDag* ground;
    DirectSource* where;
  };
  static bool placeGrounds(int groundSlot, Vector<DagNode*>& table, const GroundPlace* places, int nrPlaces);
  // How deep evaluation is in right-hand sides built inside one another
  // and in conditions followed.
  static inline int nestedDepth = 0;
  // For conditionFollowable: -1 not known yet, 0 no, 1 yes; whether the
  // shape is there (mayFollowCondition), and where the call's arguments
  // are found on the stack, all filled by findConditionSources.
  mutable std::int8_t followableCondition = -1;
  bool conditionShape = false;
  DirectSource conditionSources[FreeRhsAutomaton::MAX_FLAT_ARITY];
  void findConditionSources(int groundSlot, Vector<DagNode*>& table);
  void prepareFollowableCondition() const;
  // The right-hand side when it is a ground subterm of symbols without
  // equations, kept once built; null otherwise.
  FreeRhsAutomaton::GroundDag* groundResult = nullptr;
  Binding inlineBindings[NR_INLINE_BINDINGS];
  Vector<Binding> bindList;
  Vector<FreeVariable> freeVariables;
  Equation* equation;
  Vector<RepeatedVariable> repeatedVariables;
  Vector<GroundAlienCheck> groundAliens;
  Vector<AlienAutomaton> alienAutomata;
  // A condition whose every fragment compares with a dag at hand: two
  // bound variables (X = Y), a bound variable and a ground constructor term
  // (X = c), the result of an equality test of two bound variables and a
  // ground constructor term ((X =/= Y) = true), or an instance built by a
  // flat program, reduced, and a ground constructor term (f(X) = c). A
  // condition without instances to build is decided here, with no call,
  // when the bound dags are reduced; each test counts the rewrite that
  // reducing it would. One with instances is solved by
  // solveConditionInline, fragment by fragment as the fragments would
  // solve it. Empty for any other condition.
  struct ConditionCheck
  {
    enum Kind : std::uint8_t
    {
      SLOTS_EQUAL,
      SLOT_IS_GROUND,
      TEST_IS_GROUND,
      BUILT_IS_GROUND
    };
    Kind kind;
    // For a test, whether the fragment holds when the two dags are equal
    // and when they are not (known once `ground` is).
    bool holdsIfEqual;
    bool holdsIfUnequal;
    int first;
    int second;
    const EqualityConditionFragment* fragment;
    // The fragment's ground side, once it has been built.
    DagNode* ground;
    // For an instance to build: the program that builds it into slot
    // `first`.
    const FreeRhsAutomaton::FlatInstruction* buildFirst;
    const FreeRhsAutomaton::FlatInstruction* buildLast;
    // For a check that compares bound dags: where the match finds them.
    std::int16_t firstPosition = -1;
    std::int16_t firstArgIndex = -1;
    std::int16_t secondPosition = -1;
    std::int16_t secondArgIndex = -1;
  };
  mutable Vector<ConditionCheck> conditionChecks;
  // The same checks, once every ground side is known, as verdictFromStack
  // makes them: each compares two dags where the match finds them (or one
  // and the ground side), with the verdicts of equal and unequal dags and
  // the rewrites the comparison counts.
  struct StackCheck
  {
    std::int16_t firstPosition;
    std::int16_t firstArgIndex;
    std::int16_t secondPosition;
    std::int16_t secondArgIndex;
    bool againstGround;
    bool holdsIfEqual;
    bool holdsIfUnequal;
    std::uint8_t counts;
    DagNode* ground;
  };
  mutable Vector<StackCheck> stackChecks;
  mutable bool stackChecksReady = false;
  bool prepareStackChecks() const;
  // Some check builds an instance.
  mutable bool conditionReduces = false;
  // Every check's ground side is known, and so is the substitution size
  // instances need to be reduced aside (RewritingContext::reduceAside).
  mutable bool checksPrepared = false;
  mutable int asideSize = 0;
  // The class of the condition's first instance (the number of the first
  // equation with it), when some other remainder starts with the same
  // one; -1 otherwise, or once the module's reductions may differ.
  mutable int instanceClass = -1;
  // The condition is one instance to build and compare with a ground term;
  // known once the checks are prepared.
  mutable bool singleInstance = false;
  mutable std::uint8_t followCredit = FreeRhsAutomaton::FIRST_CREDIT;
  // Known once the checks are prepared: the slots below
  // nrProtectedVariables that the match does not bind, and whether some
  // check compares bound dags as they are.
  mutable Vector<std::int16_t> unboundSlots;
  mutable bool comparesBoundDags = true;
  // Unconditional but for checks, with no other test in the pattern than
  // fast sort checks: the checks are made inline, with the bindings made as
  // for a fast remainder; false once a check turns out unusable.
  mutable bool checkedInline = false;
  Instruction* conditionSequence = nullptr;
};

inline bool
FreeRemainder::sortCheckFast(const DagNode* d, const Sort* sort)
{
  int index = d->getSortIndex();
  return index >= sort->getFastLeqBound() || sort->getLeqSorts().contains(index);
}

inline void
FreeRemainder::bindUpTo(const Binding* end, DagNode** bindings, DagNode** const* stack) const
{
  for (const Binding* b = firstBinding; b != end; ++b)
    bindings[b->varIndex] = stack[b->position][b->argIndex];
}
inline void
FreeRemainder::superFastBind(DagNode** bindings, DagNode** const* stack) const
{
  bindUpTo(endBinding, bindings, stack);
}
inline void
FreeRemainder::rhsBind(DagNode** bindings, DagNode** const* stack) const
{
  bindUpTo(endRhsBinding, bindings, stack);
}

inline bool
FreeRemainder::fastBind(DagNode** bindings, DagNode** const* stack) const
{
  for (const FreeVariable& v : freeVariables)
    {
      DagNode* d = stack[v.position][v.argIndex];
      if (!sortCheckFast(d, v.sort))
        return false;
      bindings[v.varIndex] = d;
    }
  return true;
}

// Always inlined: the compiler otherwise leaves it out of line in the net
// walks of the arity classes, and the call costs as much as the binding.
inline void
FreeRemainder::cloneOver(DagNode* value, DagNode* subject)
{
  if (FreeDagNode::isFreeNode(value))
    static_cast<FreeDagNode*>(value)->cloneOver(subject);
  else
    value->overwriteWithClone(subject);
}

[[gnu::always_inline]] inline FreeRemainder::Outcome
FreeRemainder::replaceByRhs(DagNode* subject, RewritingContext& context, bool evaluate) const
{
  if (flatLast != nullptr)
    return FreeRhsAutomaton::replaceFlat(flatFirst, flatLast, subject, context.bindingArray(), evaluate ? &context : nullptr)
             ? REWRITTEN_OVER_REDUCED
             : REWRITTEN_FREE_NOT_REDUCED;
  if (rhsSlot >= 0)
    cloneOver(context.value(rhsSlot), subject);
  else
    equation->getRhsBuilder().replace(subject, context);
  return REWRITTEN;
}

[[gnu::always_inline]] inline FreeRemainder::Outcome
FreeRemainder::applyRhs(DagNode* subject, RewritingContext& context) const
{
  Outcome after = replaceByRhs(subject, context, true);
  context.incrementEqCount();
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
  return after;
}

// A right-hand side that is a bound subterm or a ground term needs no
// bindings: the subject's cell becomes a copy of the subterm, found where
// the match would have bound it, or of the kept ground term.
template<bool wideSubject>
[[gnu::always_inline]] inline FreeRemainder::Outcome
FreeRemainder::superFastMatchReplace(DagNode* subject, RewritingContext& context, DagNode** const* stack) const
{
  if (noBindings)
    {
      cloneOver(collapsePosition >= 0 ? stack[collapsePosition][collapseArgIndex]
                                      : FreeRhsAutomaton::groundDag(groundResult),
                subject);
      context.incrementEqCount();
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
      return REWRITTEN;
    }
  if (nrDirectArgs > 0)
    return directReplace(subject, context, stack);
  if (wideSubject && nrCopiedBindings > 0)
    std::memcpy(static_cast<void*>(context.bindingArray()),
                static_cast<const void*>(stack[0]),
                nrCopiedBindings * sizeof(DagNode*));
  else
    rhsBind(context.bindingArray(), stack);
  return applyRhs(subject, context);
}

// The arguments are all read before the subject's cell is rebuilt: some of
// them are the subject's own.
[[gnu::always_inline]] inline FreeRemainder::Outcome
FreeRemainder::directReplace(DagNode* subject, RewritingContext& context, DagNode** const* stack) const
{
  int nrArgs = nrDirectArgs;
  DagNode* a0 = stack[directSources[0].position][directSources[0].argIndex];
  DagNode* a1 = nrArgs > 1 ? stack[directSources[1].position][directSources[1].argIndex] : nullptr;
  DagNode* a2 = nrArgs > 2 ? stack[directSources[2].position][directSources[2].argIndex] : nullptr;
  const FreeRhsAutomaton::FlatInstruction* last = flatLast;
  FreeDagNode* d = FreeDagNode::overwriteInline(subject, last->symbol);
  DagNode** args = d->inlineArguments();
  args[0] = a0;
  bool allReduced = a0->isReduced();
  if (nrArgs > 1)
    {
      args[1] = a1;
      allReduced &= a1->isReduced();
      if (nrArgs > 2)
        {
          args[2] = a2;
          allReduced &= a2->isReduced();
        }
    }
  if (allReduced && last->flags->builtReduced)
    FreeRhsAutomaton::setReducedOver(d, last->symbol, nrArgs, args);
  context.incrementEqCount();
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
  return allReduced ? REWRITTEN_OVER_REDUCED : REWRITTEN_FREE_NOT_REDUCED;
}
[[gnu::always_inline]] inline bool
FreeRemainder::stepInPlace(DagNode** args, DagNode** const* stack) const
{
  int nrArgs = nrDirectArgs;
  DagNode* a0 = stack[directSources[0].position][directSources[0].argIndex];
  DagNode* a1 = nrArgs > 1 ? stack[directSources[1].position][directSources[1].argIndex] : nullptr;
  DagNode* a2 = nrArgs > 2 ? stack[directSources[2].position][directSources[2].argIndex] : nullptr;
  args[0] = a0;
  bool allReduced = a0->isReduced();
  if (nrArgs > 1)
    {
      args[1] = a1;
      allReduced &= a1->isReduced();
      if (nrArgs > 2)
        {
          args[2] = a2;
          allReduced &= a2->isReduced();
        }
    }
  return allReduced;
}

// The checks from their compact records.
[[gnu::always_inline]] inline FreeRemainder::Verdict
FreeRemainder::verdictFromStack(DagNode** const* stack, RewritingContext& context) const
{
  if (!stackChecksReady)
    return verdictFromStackFirst(stack, context);
  int nrTests = 0;
  for (const StackCheck& c : stackChecks)
    {
      DagNode* a = stack[c.firstPosition][c.firstArgIndex];
      if (!a->isReduced())
        return UNKNOWN;
      DagNode* b;
      if (c.againstGround)
        b = c.ground;
      else
        {
          b = stack[c.secondPosition][c.secondArgIndex];
          if (!b->isReduced())
            return UNKNOWN;
        }
      nrTests += c.counts;
      if (!(FreeDagNode::equalDags(a, b) ? c.holdsIfEqual : c.holdsIfUnequal))
        {
          context.incrementEqCount(nrTests);
          return FAILS;
        }
    }
  context.incrementEqCount(nrTests);
  return HOLDS;
}

inline DagNode*
FreeRemainder::immediateResult(DagNode** const* stack) const
{
  if (collapsePosition >= 0)
    {
      DagNode* value = stack[collapsePosition][collapseArgIndex];
      return value->isReduced() ? value : nullptr;
    }
  return groundResult == nullptr ? nullptr : FreeRhsAutomaton::groundDag(groundResult);
}



[[gnu::always_inline]] inline bool
FreeRemainder::fastMatchReplace(DagNode* subject,
                                RewritingContext& context,
                                Vector<DagNode**>& stack,
                                ReducedInstance* reduced) const
{
  DagNode** const* s = stack.begin();
  if (fast == SUPER_FAST)
    rhsBind(context.bindingArray(), s);
  else if (fast == FAST)
    {
      if (!fastBind(context.bindingArray(), s))
        return false;
    }
  else if (checkedInline)
    {
      if (conditionReduces)
        return solveConditionInline(subject, context, stack, reduced);
      // Binding cannot fail without sort checks: the condition is decided
      // first, and only an equation that applies binds. A sort check must
      // come first, since the tests count their rewrites.
      DagNode** bindings = context.bindingArray();
      Verdict verdict;
      if (bindsWithoutChecks)
        {
          verdict = verdictFromStack(s, context);
          if (verdict == HOLDS)
            {
              if (nrDirectArgs > 0)
                {
                  directReplace(subject, context, s);
                  return true;
                }
              rhsBind(bindings, s);
            }
        }
      else
        {
          if (!fastBind(bindings, s))
            return false;
          verdict = conditionVerdict(bindings, context);
        }
      if (verdict == FAILS)
        return false;
      if (verdict == UNKNOWN)
        return slowMatchReplaceForgetting(subject, context, stack, reduced);
    }
  else
    return slowMatchReplaceForgetting(subject, context, stack, reduced);
  applyRhs(subject, context);
  return true;
}

#endif
