// The symbol of an operator without equational attributes.
//
// A free symbol's terms are plain trees of the symbol over an ordered
// argument list; its equations are compiled into one discrimination net
// (`equationNet`). `createSymbol` gives the classes specialised by arity
// (FreeNullarySymbol .. FreeTernarySymbol) to every operator of arity 0 to 3
// with the standard strategy, and the general class to the rest; the
// built-in operators of this theory derive from the general class.
//
// Reduction of arguments: for nodes of this theory's own classes with the
// standard strategy, or with a user strategy that names some arguments and
// then tries the equations once, arguments are reduced by one loop over an
// explicit stack of pending nodes rather than by recursion, so that deep
// terms (long lists, non-tail-recursive functions) reduce in constant C
// stack depth.
// Nodes of any other class are reduced through their own symbol's
// equational rewriting. Both give the same steps in the same order as the
// recursive formulation: arguments left to right to normal form, then the
// equations at the top. The loop applies the nets of the arity classes and
// of standard general symbols made by createSymbol itself, without calling
// eqRewrite; a subclass that changes equational rewriting (every built-in)
// is made through the FreeSymbol constructor, whose symbols the loop leaves
// to their eqRewrite.
#ifndef QUIVE_THEORIES_FREE_FREE_SYMBOL_HH
#define QUIVE_THEORIES_FREE_FREE_SYMBOL_HH

#include <cstdint>

#include "core/DagNode.hh"
#include "core/Symbol.hh"

class StackMachine;
class StackMachineFrame;
#include "theories/free/FreeBuildFlags.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeNet.hh"

class FreeSymbol : public Symbol
{
public:
  // A new symbol of the class that suits the arity, strategy and memo flag.
  static FreeSymbol* createSymbol(int id,
                                  int arity,
                                  const Vector<int>& strategy = Vector<int>(),
                                  bool memoFlag = false);

  FreeSymbol(int id, int arity, const Vector<int>& strategy = Vector<int>(), bool memoFlag = false);
  ~FreeSymbol() override;

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void computeBaseSort(DagNode* subject) override;
  void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) override;
  Term* createTerm(const Vector<Term*>& args) override;
  DagNode* createDagNode(const Vector<DagNode*>& args) override;
  void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) override;
  Term* dagToTerm(DagNode* dagNode) override;
  int unificationPriority() const override;
  bool isStable() const override;
  DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) override;
  DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) override;
  Instruction* generateFinalInstruction(const Vector<int>& argumentSlots) override;
  Instruction* generateInstruction(int destination,
                                   const Vector<int>& argumentSlots,
                                   Instruction* nextInstruction) override;
  void compileEquations() override;
  void computeGeneralizedSort(const SortBdds& sortBdds,
                              const Vector<int>& realToBdd,
                              DagNode* subject,
                              Vector<Bdd>& generalizedSort) override;
  void appendGeneralizedSort(const SortBdds& sortBdds,
                             const Vector<int>& realToBdd,
                             DagNode* subject,
                             Vector<Bdd>& generalizedSort) override;

  const FreeNet& getNet() const { return equationNet; }
  FreeNet& getNet() { return equationNet; }

  // The sort from the sort diagram, the arguments being sorted already.
  int sortFromDiagram(DagNode* const* args) const;
  // Brings a dag to normal form in place and gives it its sort.
  static void
  reduceArgument(DagNode* dag, RewritingContext& context)
  {
    if (!dag->isReduced())
      reduceIteratively(dag, context);
  }
  // Gives a dag that has just been found irreducible its sort, as its
  // symbol's unique sort index directs.
  static void setSortOfReduced(DagNode* dag, RewritingContext& context);

  // The longest chain of rewrites followCall makes.
  static constexpr int MAX_FOLLOWED = 16;
  // Follows a call of `symbol` over reduced arguments (`nrArgs` of them, at
  // most MAX_FLAT_ARITY, in `args`) as the reduction loop would rewrite it,
  // for as long as each rewrite is by an equation that applies with
  // nothing bound (super-fast, or with a condition decided from the
  // subterms) and whose result is at hand, a constructor's node over
  // subterms of the arguments, or one more call over them of a symbol that
  // followable() accepts; each rewrite, and each test of a condition, is
  // counted. Answers the normal form, or null with `symbol`, `args` and
  // `nrArgs` the call reached, whose node is then to be made and reduced
  // as usual. `walkedOwn` is set when the net of `own` was walked.
  // With `startWalked` the net of `symbol` has just been walked from
  // `args` to `firstLeaf`, and its stack is as that walk left it; then a
  // condition that is one call (FreeRemainder::conditionFollowable) is
  // decided by following that call too.
  template<bool startWalked = false>
  static DagNode* followCall(FreeSymbol*& symbol,
                             DagNode** args,
                             int& nrArgs,
                             RewritingContext& context,
                             const Symbol* own,
                             bool& walkedOwn,
                             std::ptrdiff_t firstLeaf = 0);
  // followCall's steps from `leaf`, whose first remainder `r` repeats in
  // place: a call of the same symbol over subterms, as in
  // lt(s(X), s(Y)) = lt(X, Y), where only the arguments change, and while
  // the walk from them leads to such an equation again nothing else is
  // looked at. The leaf the last walk reaches (negative when none), or
  // GAVE_UP when the steps reach MAX_FOLLOWED.
  static constexpr std::ptrdiff_t GAVE_UP = -2;
  [[gnu::noinline]] static std::ptrdiff_t repeatInPlace(FreeNet& net,
                                                        const FreeRemainder* r,
                                                        std::ptrdiff_t leaf,
                                                        DagNode** args,
                                                        int& step,
                                                        RewritingContext& context);
  // followCall's last step, by `r`, to a constructor's node.
  [[gnu::noinline]] static DagNode* toConstructor(const FreeRemainder* r,
                                                  DagNode** const* stack,
                                                  FreeSymbol*& symbol,
                                                  DagNode** args,
                                                  int& nrArgs,
                                                  RewritingContext& context);
  // The rest of evaluateCall once the walk has reached a leaf whose first
  // remainder forwards the call: the call reached, followed as far as
  // followCall goes; its normal form, or else its node, made unreduced,
  // or null when the remainder leads nowhere a walk may go.
  [[gnu::noinline]] static DagNode* evaluateForward(const FreeRemainder* first,
                                                    DagNode** const* stack,
                                                    RewritingContext& context);
  // The same once the walk has reached a leaf whose first remainder has a
  // condition: the call followed from its start; its normal form, or else
  // the node of the call reached, made unreduced, or null when not one
  // rewrite was made.
  [[gnu::noinline]] static DagNode* evaluateConditional(FreeSymbol* symbol,
                                                        DagNode* const* args,
                                                        std::ptrdiff_t leaf,
                                                        RewritingContext& context);
  // Decides the condition of `r` (FreeRemainder::conditionFollowable) by
  // following its call from the stack of the net of `symbol`, whose
  // remainders are being tried over `args`; that stack is as it was
  // afterwards. UNKNOWN when the condition has not that form or its call
  // reaches no normal form. `r` points into the leaf's list of
  // remainders: when the condition fails, the normal form its follow
  // reached decides the next one in the list too, if its condition has
  // the same instance, as the loop shares it.
  [[gnu::noinline]] static FreeRemainder::Verdict followCondition(const FreeRemainder* const* r,
                                                                 DagNode** const* stack,
                                                                 FreeSymbol* symbol,
                                                                 DagNode** args,
                                                                 RewritingContext& context);
  // Whether the loop would rewrite a node of this symbol through its net
  // alone, its arguments inline: no strategy, no memo table.
  bool followable() const { return reductionKind == STANDARD_INLINE && !equationNet.empty(); }
  // A new node of a call over the arguments (at most MAX_FLAT_ARITY),
  // not reduced.
  static DagNode*
  makeCall(FreeSymbol* symbol, DagNode* const* args, int nrArgs)
  {
    FreeDagNode* d = new FreeDagNode(symbol, FreeDagNode::InlineArity());
    DagNode** to = d->inlineArguments();
    for (int k = 0; k < nrArgs; ++k)
      to[k] = args[k];
    return d;
  }
  // A new reduced node over the arguments, its sort from the diagram.
  DagNode* makeReducedNode(DagNode* const* args);
  // Binds the first remainder of the leaf (or, for bindRemainders, of the
  // list from `first` on) that accepts the subterms into a stack-machine
  // frame's slots (slow ones through checkAndBind), answering its
  // equation's instructions, or null when none accepts them. For a
  // conditional equation the answer is its condition's chain, the
  // subject's arguments are kept in the frame at the condition argument
  // slots, and `countNow` is false: the condition's last check counts the
  // rewrite.
  const Instruction* bindForStackMachine(int leaf, DagNode** bindings, DagNode* const* args, bool& countNow);
  const Instruction* bindRemainders(const FreeRemainder* const* first,
                                    DagNode** bindings,
                                    DagNode* const* args,
                                    bool& countNow);
  // After a failed condition check in `frame`: the remainders after the
  // checked one are tried on the kept arguments, and when none applies the
  // node is built and delivered through the frame's result slot.
  void retryAfterFailedCondition(StackMachine* machine, StackMachineFrame* frame, const FreeRemainder* checked);

  // Whether instructions of this symbol can run on the stack machine with
  // exactly the effect of automaton-based reduction.
  bool stackMachineCompilable();
  // Whether this symbol's nodes run on the stack machine through
  // instructions of its own kind (a built-in that overrides the instruction
  // generators and takes no equations), with the effect of its eqRewrite.
  virtual bool compilesOwnInstructions() const { return false; }
  // For a built-in whose every rewrite replaces a node over two reduced
  // arguments by one of two results, as the arguments are equal or not
  // (the equality tests): false for every other symbol, else true with the
  // two results. A rewrite by it counts one equation rewrite.
  virtual bool equalityTestResults(DagNode*& whenEqual, DagNode*& whenUnequal);

  // Whether a node of this symbol over reduced arguments is reduced itself,
  // its sort its unique sort or the diagram's: the symbol is reduced by the
  // loop with the standard strategy, has no equations to try and no
  // membership axioms. Kept up to date by compileEquations; right-hand sides read it
  // through its address.
  bool isBuiltReduced() const { return buildFlags.builtReduced; }
  // Whether the reduction loop reduces this symbol's nodes by its standard
  // inline path: arguments in the cell, the fast net walk.
  bool reducedByInlinePath() const { return reductionKind == STANDARD_INLINE; }
  const FreeBuildFlags* getBuildFlags() const { return &buildFlags; }
  // Whether isBuiltReduced will hold once the module's equations are
  // compiled, for right-hand sides compiled before this symbol's: its
  // equations and sort information are final by then.
  bool willBeBuiltReduced() const
  {
    return reducedWithStandardStrategy() && getEquations().empty() && getUniqueSortIndex() != SORT_NEEDS_MEMBERSHIPS;
  }

protected:
  // How the reduction loop may treat this symbol's nodes.
  enum ReductionKind : std::uint8_t
  {
    // Only through eqRewrite (user strategies, memoisation, subclasses).
    BY_EQREWRITE,
    // Standard strategy, arguments always inline: the fast net walk.
    STANDARD_INLINE,
    // Standard strategy, general class: the general net walk.
    STANDARD_GENERAL,
    // A user strategy whose only 0 is its last entry, no memo: the named
    // arguments in order, then the general net walk.
    ARGUMENTS_THEN_EQUATIONS,
    // A built-in whose eqRewrite starts by reducing every argument: the
    // loop reduces them on its stack, then calls eqRewrite, so that nested
    // built-in applications cost no machine stack.
    ARGUMENTS_THEN_EQREWRITE
  };

  void setReductionKind(ReductionKind kind) { reductionKind = kind; }

  // The equational rewriting of the arity classes once the arguments are
  // reduced: when an equation rewrites the subject in place into another
  // free node, the subject is brought on to its normal form here, by the
  // reduction loop, rather than by the caller's loop calling back once per
  // rewrite; the caller then finds it reduced. A node of another theory
  // goes back to the caller, whose loop may be that theory's own explicit
  // stack: reducing it here could nest the two loops as deep as the dag.
  bool
  rewriteInlineSubject(DagNode* subject, RewritingContext& context)
  {
    if (equationNet.empty() || !equationNet.matchAndRewriteFast(subject, context))
      return false;
    if (FreeDagNode::isFreeNode(subject))
      reduceArgument(subject, context);
    return true;
  }

  bool rewriteWithStrategy(DagNode* subject, RewritingContext& context);
  void rewriteWithStrategyMemo(Vector<int>& memoIndices, DagNode* subject, RewritingContext& context);

  FreeNet equationNet;

private:
  enum Support : std::int8_t
  {
    SUPPORT_UNKNOWN = -1,
    UNSUPPORTED = 0,
    SUPPORTED = 1
  };

  static void reduceIteratively(DagNode* subject, RewritingContext& context);
  // Flags a free node of the reduction loop irreducible and gives it its
  // sort, from the diagram over its sorted arguments when it has no unique
  // one.
  static void setReducedFromDiagram(DagNode* dag, FreeSymbol* s, DagNode* const* args, RewritingContext& context);
  template<class AtZero>
  bool walkStrategy(DagNode* subject, RewritingContext& context, AtZero atZero);
  bool strategyHasOneZero() const;
  // Whether the reduction loop reduces this symbol's nodes with the
  // standard strategy, as the stack machine does.
  bool
  reducedWithStandardStrategy() const
  {
    return reductionKind == STANDARD_INLINE || reductionKind == STANDARD_GENERAL;
  }
  static void analyseStackMachineSupport(Module* module);
  static bool compilableRhs(Term* term, const Equation* equation, Vector<FreeSymbol*>& needed);
  static bool compilableCondition(const Equation* equation, Vector<FreeSymbol*>& needed);
  bool locallyCompilable();
  void compileConditionSequences();
  DagNode* makeCanonicalCopy(DagNode* original, HashConsSet* hcs, int firstChanged, DagNode* firstCopy);

  ReductionKind reductionKind;
  Support stackMachineSupport;
  FreeBuildFlags buildFlags;
  // The arity (at most 3 where the reduction loop reads it), kept beside
  // the fields the loop reads with it.
  std::int8_t nearArity;
  // Where a stack-machine frame for one of this symbol's conditional
  // equations keeps the subject's arguments: past every slot that any of
  // its equations uses.
  int conditionArgumentBase = 0;
};

inline FreeSymbol*
FreeDagNode::symbol() const
{
  return static_cast<FreeSymbol*>(DagNode::symbol());
}

inline int
FreeSymbol::sortFromDiagram(DagNode* const* args) const
{
  const Vector<int>& diagram = getSortDiagram();
  int arity = getArity();
  if (arity == 0)
    return diagram[0];
  int state = 0;
  for (int i = 0; i < arity; ++i)
    state = diagram[state + args[i]->getSortIndex()];
  return state;
}

inline DagNode*
FreeSymbol::makeReducedNode(DagNode* const* args)
{
  int arity = getArity();
  FreeDagNode* d = new FreeDagNode(this, sortFromDiagram(args));
  DagNode** to = d->argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    to[i] = args[i];
  d->setReduced();
  return d;
}

[[gnu::always_inline]] inline DagNode*
FreeRhsAutomaton::evaluateCall(Symbol* symbol, DagNode* const* args, int nrArgs, RewritingContext& context)
{
  FreeNet& net = static_cast<FreeSymbol*>(symbol)->getNet();
  std::ptrdiff_t leaf = net.walk(const_cast<DagNode**>(args));
  if (leaf < 0)
    return evaluateUnmatched(symbol, args, nrArgs);
  const FreeRemainder* first = net.getSuperFastFirst(leaf);
  if (first == nullptr)
    return FreeSymbol::evaluateConditional(static_cast<FreeSymbol*>(symbol), args, leaf, context);
  DagNode** const* stack = net.getStack().begin();
  if (DagNode* result = first->immediateResult(stack))
    {
      context.incrementEqCount();
      return result;
    }
  if (first->getNrDirectArgs() > 0)
    return FreeSymbol::evaluateForward(first, stack, context);
  return first->buildsEvaluated() ? first->buildEvaluated(stack, args, context) : nullptr;
}

// Inline in its callers: its arguments by reference then stay in
// registers, where a call would keep them in memory.
template<bool startWalked>
[[gnu::always_inline]] inline DagNode*
FreeSymbol::followCall(FreeSymbol*& symbol,
                       DagNode** args,
                       int& nrArgs,
                       RewritingContext& context,
                       const Symbol* own,
                       bool& walkedOwn,
                       std::ptrdiff_t firstLeaf)
{
  for (int step = 0; step < MAX_FOLLOWED; ++step)
    {
      FreeNet& net = symbol->equationNet;
      walkedOwn |= symbol == own;
      std::ptrdiff_t leaf = startWalked && step == 0 ? firstLeaf : net.walk(args);
      if (leaf < 0)
        return FreeRhsAutomaton::evaluateUnmatched(symbol, args, nrArgs);
      DagNode** const* stack = net.getStack().begin();
      const FreeRemainder* r = net.getSuperFastFirst(leaf);
      if (r == nullptr)
        {
          if ((r = net.getRepeatingFirst(leaf)) != nullptr)
            {
              leaf = repeatInPlace(net, r, leaf, args, step, context);
              if (leaf == GAVE_UP)
                return nullptr;
              if (leaf < 0)
                return FreeRhsAutomaton::evaluateUnmatched(symbol, args, nrArgs);
              r = net.getSuperFastFirst(leaf);
            }
        }
      // Giving up on this call after the tests of some conditions were
      // counted leaves them to the loop, which makes and counts them again.
      std::int64_t before = context.getEqCount();
      auto giveUp = [&context, before]() -> DagNode* {
        context.incrementEqCount(before - context.getEqCount());
        return nullptr;
      };
      if (r == nullptr)
        {
          // The first remainder whose condition holds, while each is
          // decided from the stack.
          for (const FreeRemainder* const* p = net.getRemainderList(leaf);; ++p)
            {
              if (*p == nullptr)
                {
                  // None applies: the call is its own normal form.
                  if (DagNode* d = FreeRhsAutomaton::evaluateUnmatched(symbol, args, nrArgs))
                    return d;
                  return giveUp();
                }
              FreeRemainder::Verdict verdict = (*p)->appliesFromStack(stack, context);
              if (verdict == FreeRemainder::UNKNOWN)
                {
                  // Only a call evaluated as it is built follows a
                  // condition's call: the other paths stay as lean.
                  if (!startWalked)
                    return giveUp();
                  verdict = followCondition(p, stack, symbol, args, context);
                  // Any net may have been walked on the way.
                  walkedOwn = true;
                  if (verdict == FreeRemainder::UNKNOWN)
                    return giveUp();
                }
              if (verdict == FreeRemainder::HOLDS)
                {
                  r = *p;
                  break;
                }
            }
        }
      if (DagNode* result = r->immediateResult(stack))
        {
          context.incrementEqCount();
          return result;
        }
      int nrNext = r->getNrDirectArgs();
      if (nrNext == 0)
        {
          if (r->buildsEvaluated())
            {
              // Its inner call is evaluated, which may walk any net.
              walkedOwn = true;
              if (DagNode* d = r->buildEvaluated(stack, args, context))
                return d;
            }
          return giveUp();
        }
      FreeSymbol* next = static_cast<FreeSymbol*>(r->getDirectSymbol());
      if (!next->followable())
        {
          if (next->buildFlags.builtReduced)
            return toConstructor(r, stack, symbol, args, nrArgs, context);
          return giveUp();
        }
      // The new arguments are subterms of the old: reduced.
      r->stepInPlace(args, stack);
      nrArgs = nrNext;
      symbol = next;
      context.incrementEqCount();
    }
  return nullptr;
}

// Inline in the condition solver, its one caller.
[[gnu::always_inline]] inline DagNode*
FreeRhsAutomaton::constructInstance(const FlatInstruction* first,
                                    const FlatInstruction* last,
                                    DagNode** bindings,
                                    RewritingContext& context,
                                    const Symbol* own,
                                    bool& walkedOwn)
{
  for (const FlatInstruction* i = first; i != last; ++i)
    {
      // A call evaluated as it is built walks its symbol's net, and those
      // of the calls it leads to.
      walkedOwn |= i->evaluate && i->flags->evaluable;
      bindings[i->destination] = buildInner(i, bindings, &context);
    }
  int nrArgs = last->nrArgs;
  if (nrArgs > 0 && nrArgs <= MAX_FLAT_ARITY)
    {
      FreeSymbol* symbol = static_cast<FreeSymbol*>(last->symbol);
      if (symbol->followable())
        {
          DagNode* args[MAX_FLAT_ARITY];
          bool allReduced = true;
          for (int k = 0; k < nrArgs; ++k)
            {
              args[k] = bindings[last->sources[k]];
              allReduced &= args[k]->isReduced();
            }
          if (allReduced)
            {
              DagNode* d = FreeSymbol::followCall(symbol, args, nrArgs, context, own, walkedOwn);
              if (d == nullptr)
                d = FreeSymbol::makeCall(symbol, args, nrArgs);
              bindings[last->destination] = d;
              return d;
            }
        }
    }
  DagNode* d = buildInner(last, bindings, nullptr);
  bindings[last->destination] = d;
  return d;
}

#endif
