// The discrimination net of one free symbol's equations.
//
// The walk runs over a subject whose arguments are reduced. `stack` holds
// argument arrays: entry 0 the subject's, the others those of subterms as
// their tests succeed. A test compares the top symbol of one subterm
// (argument `argIndex` of the array in stack entry `position`) against the
// symbols the left-hand sides have there; each test is laid out as a
// balanced binary search tree of TestNodes over the symbols' addresses,
// whose root alone carries the position and argument index. A link above 0 is the next test node (once the net is complete,
// its offset in bytes from the first node, which saves the walk a
// multiplication per step), 0 is failure, and a negative link k selects
// leaf ~k. A leaf names a list of remainders, one per
// equation still possible, in equation order and ended by a null entry;
// the first remainder that matches rewrites the subject in place.
//
// Invariant: before the first remainder is tried the walk has made no
// allocation and no virtual call, and every stack entry that a remainder of
// the leaf reads has been filled on the way.
#ifndef QUIVE_THEORIES_FREE_FREE_NET_HH
#define QUIVE_THEORIES_FREE_FREE_NET_HH

#include <cstddef>
#include <cstdint>
#include <set>

#include "core/DagNode.hh"
#include "core/RewritingContext.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeRemainder.hh"

class Equation;
class Symbol;

class FreeNet
{
public:
  typedef std::set<int> PatternSet;

  FreeNet();
  FreeNet(const FreeNet&) = delete;
  FreeNet& operator=(const FreeNet&) = delete;
  ~FreeNet();

  // What rewriteInline answers.
  using Outcome = FreeRemainder::Outcome;
  using enum FreeRemainder::Outcome;

  // Run time: each answers whether the subject was rewritten in place.
  bool matchAndRewrite(DagNode* subject, RewritingContext& context);
  // matchAndRewrite, inline in the reduction loop.
  bool matchAndRewriteInline(DagNode* subject, RewritingContext& context);
  // matchAndRewriteFast, telling the reduction loop a little more.
  Outcome rewriteInline(DagNode* subject, RewritingContext& context);
  // The same for a subject of any arity.
  Outcome rewriteWide(DagNode* subject, RewritingContext& context);
  // For symbols whose arguments are always inline (arity 0 to 3).
  bool matchAndRewriteFast(DagNode* subject, RewritingContext& context);
  // Leaves out the owise equations.
  bool matchAndRewriteNonOwise(DagNode* subject, RewritingContext& context);

  // No leaves: the symbol's equations need never be tried.
  bool empty() const { return !hasLeaves; }
  // Every remainder is fast or super-fast and every lhs is a free term.
  bool isFast() const { return fast; }

  // The walk alone, for the stack machine's instructions: the index of the
  // leaf reached from the subject's argument array, or -1 for failure.
  int findLeaf(DagNode** subjectArguments) { return static_cast<int>(walk(subjectArguments)); }
  // The same walk, its answer as wide as an address, which indexes the
  // per-leaf tables with no conversion.
  std::ptrdiff_t walk(DagNode** subjectArguments);
  // The null-terminated remainder list of a leaf.
  const FreeRemainder* const* getRemainderList(std::ptrdiff_t leaf) const { return remainderLists.begin()[leaf].begin(); }
  // The leaf's first remainder when it is super-fast (it then always
  // applies) and does not repeat in place, else null.
  const FreeRemainder* getSuperFastFirst(std::ptrdiff_t leaf) const { return superFastFirst.begin()[leaf]; }
  // The same for a super-fast first remainder that repeats in place.
  const FreeRemainder* getRepeatingFirst(std::ptrdiff_t leaf) const { return repeatingFirst.begin()[leaf]; }
  // After the step of `leaf`'s repeating remainder on `args`, the steps
  // that follow while the new arguments lead straight back to that leaf,
  // each made with no walk: at most maxSteps of them, and none once an
  // interrupt is pending. The number made; they are not counted.
  int stepsBack(std::ptrdiff_t leaf, DagNode** args, int maxSteps) const
  {
    const StepBack& b = stepBacks.begin()[leaf];
    return b.nrTests == 0 ? 0 : stepsBackBy(b, args, maxSteps);
  }
  // Whether some leaf has such a first remainder that needs no bindings
  // (FreeRemainder::immediateResult) or forwards the call to another
  // (FreeRemainder::getNrDirectArgs).
  bool hasEvaluableLeaves() const { return evaluableLeaves; }
  Vector<DagNode**>& getStack() { return stack; }
  int getNrTestNodes() const { return net.length(); }
  int getNrLeaves() const { return leafPatterns.length(); }
  const PatternSet& getLeafPatterns(int leaf) const { return leafPatterns[leaf]; }
  // The remainder of each equation of the symbol, null for an equation
  // that reaches no leaf.
  const Vector<FreeRemainder*>& getRemainders() const { return remainders; }

  // Construction, in this order: nodes and leaves, translateSlots,
  // buildRemainders.
  void clear();
  int allocateNodes(int nrNodes);
  void buildTestTree(int firstNode,
                     int position,
                     int argIndex,
                     const Vector<Symbol*>& symbols,
                     const Vector<int>& targets,
                     const Vector<int>& slots,
                     int neqTarget);
  int addRemainderList(const PatternSet& liveSet);
  void translateSlots(int nrRealSlots, const Vector<int>& slotTranslation);
  void buildRemainders(const Vector<Equation*>& equations,
                       const PatternSet& patternsUsed,
                       const Vector<int>& slotTranslation);

private:
  struct TestNode
  {
    // The symbol tested for, as an address: a tree is ordered by the
    // addresses of its symbols, which the walk compares with no load from
    // the subject's symbol.
    std::uintptr_t symbol;
    // Links taken when the subject's symbol's address is greater or
    // smaller.
    std::int32_t greater;
    std::int32_t less;
    // Where the subterm to test is; -1 in every node but a tree's root.
    std::int32_t position;
    std::int32_t argIndex;
    // Stack entry that receives the matched subterm's arguments: k for a
    // symbol whose nodes keep them in the cell, ~k for one whose nodes
    // point to them, so that filling it needs no look at the arity;
    // NO_SLOT when no later test or remainder reads them.
    std::int32_t slot;
    // Link taken when the symbol indices are equal.
    std::int32_t equal;
  };
  static constexpr std::int32_t NO_SLOT = INT32_MIN;

  static const TestNode* nodeAt(const TestNode* nodes, int offset)
  {
    return reinterpret_cast<const TestNode*>(reinterpret_cast<const char*>(nodes) + offset);
  }

  struct Triple
  {
    Symbol* symbol;
    int slot;
    int subnet;
  };

  static bool tripleLt(const Triple& a, const Triple& b);
  static bool moreImportant(Symbol* candidate, Symbol* incumbent);
  void buildRange(const Vector<Triple>& triples,
                  int first,
                  int last,
                  int& nextNode,
                  int position,
                  int argIndex,
                  int neqTarget);
  template<bool wideSubject>
  Outcome tryRemainders(std::ptrdiff_t leaf, DagNode* subject, RewritingContext& context);
  // The rewrites of a subject by remainders that repeat in place, from
  // the first, `r`, as long as the walk leads to another.
  [[gnu::noinline]] Outcome rewriteRepeatedly(const FreeRemainder* r, DagNode* subject, RewritingContext& context);
  [[gnu::noinline]] bool tryEveryRemainder(const FreeRemainder* const* r,
                                           DagNode* subject,
                                           RewritingContext& context);
  bool tryNonOwiseRemainders(int leaf, DagNode* subject, RewritingContext& context);

  Vector<DagNode**> stack;
  // The kept ground subterms that direct remainders copy into the calls
  // they make, pointed to by the stack's last entry when there are any.
  Vector<DagNode*> directGrounds;
  Vector<TestNode> net;
  Vector<Vector<FreeRemainder*>> remainderLists;
  Vector<FreeRemainder*> remainders;
  // Per leaf, its first remainder when that one is super-fast (it then
  // always applies), else null: the walk's usual end needs one load.
  Vector<const FreeRemainder*> superFastFirst;
  // The same for a first remainder that repeats in place, which
  // superFastFirst leaves out: such leaves take a loop of their own.
  Vector<const FreeRemainder*> repeatingFirst;
  // For such a leaf when the walk's way to it tests only the top symbols
  // of the arguments, each for being one symbol, and the repeating
  // remainder's new arguments are arguments or their arguments: those
  // tests and where each new argument comes from (fromArg's argument
  // `child`, or itself when that is -1). No tests: no such way.
  // `straight` when each argument is tested once and each new argument is
  // an argument of the argument in its own place, as in
  // eq(s(X), s(Y)) = eq(X, Y).
  struct StepBack
  {
    std::int8_t nrTests = 0;
    std::int8_t nrArgs = 0;
    bool straight = false;
    std::int8_t testArg[FreeRhsAutomaton::MAX_FLAT_ARITY] = {};
    std::int8_t fromArg[FreeRhsAutomaton::MAX_FLAT_ARITY] = {};
    std::int8_t child[FreeRhsAutomaton::MAX_FLAT_ARITY] = {};
    std::uintptr_t testSymbol[FreeRhsAutomaton::MAX_FLAT_ARITY] = {};
  };
  Vector<StepBack> stepBacks;
  void findStepsBack();
  [[gnu::noinline]] static int stepsBackBy(const StepBack& b, DagNode** args, int maxSteps);
  template<int nrTests, int nrArgs>
  static int stepsBackOver(const StepBack& b, DagNode** args, int maxSteps);
  template<int nrArgs>
  static int stepsBackStraight(const StepBack& b, DagNode** args, int maxSteps);
  Vector<PatternSet> leafPatterns;
  bool fast;
  // Whether net and remainderLists are non-empty, kept as flags for the
  // walk's first tests.
  bool hasTests;
  bool hasLeaves;
  // Some leaf's first remainder is super-fast and needs no bindings or
  // forwards the call.
  bool evaluableLeaves = false;
};

[[gnu::always_inline]] inline std::ptrdiff_t
FreeNet::walk(DagNode** subjectArguments)
{
  DagNode*** s = stack.begin();
  s[0] = subjectArguments;
  if (!hasTests)
    return 0;
  const TestNode* nodes = net.begin();
  const TestNode* n = nodes;
  DagNode* d = subjectArguments[n->argIndex];
  std::uintptr_t symbol = reinterpret_cast<std::uintptr_t>(d->symbol());
  std::ptrdiff_t link;
  for (;;)
    {
      if (symbol == n->symbol)
        {
          if (int slot = n->slot; slot != NO_SLOT)
            {
              if (slot >= 0)
                s[slot] = static_cast<FreeDagNode*>(d)->inlineArguments();
              else
                s[~slot] = FreeDagNode::argumentArrayOf(d);
            }
          link = n->equal;
          if (link <= 0)
            break;
          n = nodeAt(nodes, link);
          d = s[n->position][n->argIndex];
          symbol = reinterpret_cast<std::uintptr_t>(d->symbol());
        }
      else
        {
          link = symbol < n->symbol ? n->less : n->greater;
          if (link <= 0)
            break;
          n = nodeAt(nodes, link);
          if (n->position >= 0)
            {
              d = s[n->position][n->argIndex];
              symbol = reinterpret_cast<std::uintptr_t>(d->symbol());
            }
        }
    }
  return ~link;
}

// The first remainder of a leaf usually applies: a super-fast one always
// does, and it is applied here, in the caller's frame; everything else
// goes through the full loop.
template<bool wideSubject>
[[gnu::always_inline]] inline FreeNet::Outcome
FreeNet::tryRemainders(std::ptrdiff_t leaf, DagNode* subject, RewritingContext& context)
{
  const FreeRemainder* first = superFastFirst.begin()[leaf];
  if (first != nullptr && !RewritingContext::traceNeeded)
    return first->superFastMatchReplace<wideSubject>(subject, context, stack.begin());
  if (!wideSubject)
    {
      if (const FreeRemainder* r = repeatingFirst.begin()[leaf]; r != nullptr && !RewritingContext::traceNeeded)
        return rewriteRepeatedly(r, subject, context);
    }
  return tryEveryRemainder(remainderLists.begin()[leaf].begin(), subject, context) ? FreeRemainder::REWRITTEN
                                                                          : FreeRemainder::NOT_REWRITTEN;
}

[[gnu::always_inline]] inline FreeNet::Outcome
FreeNet::rewriteInline(DagNode* subject, RewritingContext& context)
{
  std::ptrdiff_t leaf = walk(static_cast<FreeDagNode*>(subject)->inlineArguments());
  return leaf >= 0 ? tryRemainders<false>(leaf, subject, context) : NOT_REWRITTEN;
}

[[gnu::always_inline]] inline bool
FreeNet::matchAndRewriteFast(DagNode* subject, RewritingContext& context)
{
  return rewriteInline(subject, context) != NOT_REWRITTEN;
}

[[gnu::always_inline]] inline FreeNet::Outcome
FreeNet::rewriteWide(DagNode* subject, RewritingContext& context)
{
  std::ptrdiff_t leaf = walk(FreeDagNode::argumentArrayOf(subject));
  return leaf >= 0 ? tryRemainders<true>(leaf, subject, context) : NOT_REWRITTEN;
}

[[gnu::always_inline]] inline bool
FreeNet::matchAndRewriteInline(DagNode* subject, RewritingContext& context)
{
  return rewriteWide(subject, context) != NOT_REWRITTEN;
}

inline bool
FreeNet::matchAndRewrite(DagNode* subject, RewritingContext& context)
{
  return matchAndRewriteInline(subject, context);
}

#endif
