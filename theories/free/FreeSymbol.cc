// Free symbols: creation by arity, sorts, equation compilation, equational
// rewriting with the standard and user strategies, canonical copies and the
// choice of stack-machine instructions.
#include "theories/free/FreeSymbol.hh"

#include <algorithm>
#include <typeinfo>

#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/memory/HashConsSet.hh"
#include "core/Module.hh"
#include "core/RedexPosition.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/SortBdds.hh"
#include "core/stackmachine/StackMachine.hh"
#include "core/stackmachine/StackMachineRhsCompiler.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Assert.hh"
#include "foundation/Diagnostics.hh"
#include "theories/free/FreeBinarySymbol.hh"
#include "theories/free/FreeConditionCheck.hh"
#include "theories/free/FreeFastInstruction.hh"
#include "theories/free/FreeGeneralCtor.hh"
#include "theories/free/FreeGeneralCtorFinal.hh"
#include "theories/free/FreeGeneralExtor.hh"
#include "theories/free/FreeGeneralExtorFinal.hh"
#include "theories/free/FreeNullarySymbol.hh"
#include "theories/free/FreePreNet.hh"
#include "theories/free/FreeTerm.hh"
#include "theories/free/FreeTernarySymbol.hh"
#include "theories/free/FreeUnarySymbol.hh"

FreeSymbol*
FreeSymbol::createSymbol(int id, int arity, const Vector<int>& strategy, bool memoFlag)
{
  if (arity > FreeDagNode::MAX_INLINE_ARITY || memoFlag || !strategy.empty())
    {
      FreeSymbol* s = new FreeSymbol(id, arity, strategy, memoFlag);
      if (!s->standardStrategy() || arity > FreeDagNode::MAX_INLINE_ARITY)
        {
          if (s->standardStrategy())
            s->setReductionKind(STANDARD_GENERAL);
          else if (!memoFlag && s->strategyHasOneZero())
            s->setReductionKind(ARGUMENTS_THEN_EQUATIONS);
          return s;
        }
      delete s;
    }
  switch (arity)
    {
    case 0:
      return new FreeNullarySymbol(id);
    case 1:
      return new FreeUnarySymbol(id);
    case 2:
      return new FreeBinarySymbol(id);
    default:
      return new FreeTernarySymbol(id);
    }
}

FreeSymbol::FreeSymbol(int id, int arity, const Vector<int>& strategy, bool memoFlag)
  : Symbol(id, arity, memoFlag),
    reductionKind(BY_EQREWRITE),
    stackMachineSupport(SUPPORT_UNKNOWN),
    nearArity(static_cast<std::int8_t>(arity <= FreeDagNode::MAX_INLINE_ARITY ? arity : -1))
{
  setStrategy(strategy, arity, memoFlag);
}

FreeSymbol::~FreeSymbol() = default;

// A normalised strategy ends in 0; this one has no other.
bool
FreeSymbol::strategyHasOneZero() const
{
  const Vector<int>& strategy = getStrategy();
  int last = strategy.length() - 1;
  for (int i = 0; i < last; ++i)
    {
      if (strategy[i] == 0)
        return false;
    }
  return true;
}

//
// Sorts.
//

void
FreeSymbol::computeBaseSort(DagNode* subject)
{
  subject->setSortIndex(sortFromDiagram(static_cast<FreeDagNode*>(subject)->argumentArray()));
}

void
FreeSymbol::setSortOfReduced(DagNode* dag, RewritingContext& context)
{
  dag->setSortFromUniqueIndex(context);
}

inline void
FreeSymbol::setReducedFromDiagram(DagNode* dag, FreeSymbol* s, DagNode* const* args, RewritingContext& context)
{
  dag->setReduced();
  dag->setSortFromUniqueIndex(s, context, [s, args](DagNode* d) { d->setSortIndex(s->sortFromDiagram(args)); });
}

namespace
{
// Nesting of normalizeAndComputeSort calls; past the limit the arguments'
// dags are sorted bottom up on an explicit stack, each node by its own
// symbol once everything below it is sorted, which is the order the
// recursion takes.
constexpr int SORT_RECURSION_LIMIT = 1000;
int sortDepth = 0;

bool
sortUnknown(const DagNode* d)
{
  return d->getSortIndex() == Sort::SORT_UNKNOWN;
}
}  // namespace

void
FreeSymbol::normalizeAndComputeSort(DagNode* subject, RewritingContext& context)
{
  FreeDagNode* d = static_cast<FreeDagNode*>(subject);
  int arity = getArity();
  DagNode** args = d->argumentArray(arity);
  if (sortDepth < SORT_RECURSION_LIMIT)
    {
      ++sortDepth;
      for (int i = 0; i < arity; ++i)
        {
          DagNode* a = args[i];
          if (sortUnknown(a))
            a->symbol()->normalizeAndComputeSort(a, context);
        }
      --sortDepth;
    }
  else
    {
      for (int i = 0; i < arity; ++i)
        {
          if (sortUnknown(args[i]))
            DagNode::visitBottomUp(args[i], sortUnknown, [&context](DagNode* n) {
              n->symbol()->normalizeAndComputeSort(n, context);
            });
        }
    }
  setSortOfReduced(subject, context);
}

//
// Terms and dags.
//

Term*
FreeSymbol::createTerm(const Vector<Term*>& args)
{
  return new FreeTerm(this, args);
}

DagNode*
FreeSymbol::createDagNode(const Vector<DagNode*>& args)
{
  FreeDagNode* d = new FreeDagNode(this);
  int arity = getArity();
  DagNode** to = d->argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    to[i] = args[i];
  return d;
}

Term*
FreeSymbol::dagToTerm(DagNode* dagNode)
{
  FreeDagNode* d = static_cast<FreeDagNode*>(dagNode);
  int arity = getArity();
  DagNode** args = d->argumentArray(arity);
  Vector<Term*> terms(arity);
  for (int i = 0; i < arity; ++i)
    terms[i] = args[i]->symbol()->dagToTerm(args[i]);
  return new FreeTerm(this, terms);
}

void
FreeSymbol::pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex)
{
  FreeDagNode* d = static_cast<FreeDagNode*>(subject);
  int arity = getArity();
  DagNode** args = d->argumentArray(arity);
  const NatSet& frozen = getFrozen();
  for (int i = 0; i < arity; ++i)
    {
      DagNode* a = args[i];
      if (frozen.contains(i) || a->isUnstackable())
        continue;
      int flags = eagerArgument(i) ? RedexPosition::EAGER_POSITION : 0;
      redexStack.append(RedexPosition(a, parentIndex, i, flags));
    }
}

int
FreeSymbol::unificationPriority() const
{
  return 1;
}

bool
FreeSymbol::isStable() const
{
  return true;
}

DagNode*
FreeSymbol::canonicalCopy(DagNode* original, HashConsSet* hcs)
{
  FreeDagNode* d = static_cast<FreeDagNode*>(original);
  int arity = getArity();
  DagNode** args = d->argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    {
      DagNode* a = args[i];
      DagNode* c = hcs->canonicalAt(hcs->insertCanonical(a));
      if (c != a)
        return makeCanonicalCopy(original, hcs, i, c);
    }
  return original;
}

DagNode*
FreeSymbol::canonicalCopyAlways(DagNode* original, HashConsSet* hcs)
{
  if (getArity() == 0)
    return makeCanonicalCopy(original, hcs, 0, nullptr);
  DagNode* first = static_cast<FreeDagNode*>(original)->getArgument(0);
  return makeCanonicalCopy(original, hcs, 0, hcs->canonicalAt(hcs->insertCanonical(first)));
}

// A new node like `original` whose arguments before `firstChanged` are
// shared, that argument is `firstCopy` and the later ones are canonical.
DagNode*
FreeSymbol::makeCanonicalCopy(DagNode* original, HashConsSet* hcs, int firstChanged, DagNode* firstCopy)
{
  int arity = getArity();
  FreeDagNode* d = new FreeDagNode(this);
  d->copyCloneInfoFrom(original);
  DagNode** from = static_cast<FreeDagNode*>(original)->argumentArray(arity);
  DagNode** to = d->argumentArray(arity);
  for (int i = 0; i < firstChanged; ++i)
    to[i] = from[i];
  if (firstChanged < arity)
    to[firstChanged] = firstCopy;
  for (int i = firstChanged + 1; i < arity; ++i)
    to[i] = hcs->canonicalAt(hcs->insertCanonical(from[i]));
  return d;
}

//
// Generalized sorts for unification.
//

void
FreeSymbol::computeGeneralizedSort(const SortBdds& sortBdds,
                                   const Vector<int>& realToBdd,
                                   DagNode* subject,
                                   Vector<Bdd>& generalizedSort)
{
  // The sort function is read before the arguments are visited, so that
  // enough BDD variables exist; the pair is made after them, since a pair
  // is sized for the variable count of its making.
  SortBdds& bdds = const_cast<SortBdds&>(sortBdds);
  Vector<Bdd> sortFunction(bdds.sortFunctionBdds(this));
  int arity = getArity();
  DagNode** args = static_cast<FreeDagNode*>(subject)->argumentArray(arity);
  Vector<Vector<Bdd>> argumentSorts(arity);
  for (int i = 0; i < arity; ++i)
    args[i]->computeGeneralizedSort(sortBdds, realToBdd, argumentSorts[i]);
  bddPair* pair = bdd_newpair();
  int variable = 0;
  for (int i = 0; i < arity; ++i)
    {
      const Vector<Bdd>& g = argumentSorts[i];
      int nrBdds = g.length();
      for (int j = 0; j < nrBdds; ++j)
        bdd_setbddpair(pair, variable + j, g[j]);
      variable += nrBdds;
    }
  int nrBits = sortFunction.length();
  generalizedSort.resize(nrBits);
  for (int i = 0; i < nrBits; ++i)
    generalizedSort[i] = bdd_veccompose(sortFunction[i], pair);
  bdd_freepair(pair);
}

void
FreeSymbol::appendGeneralizedSort(const SortBdds& sortBdds,
                                  const Vector<int>& realToBdd,
                                  DagNode* subject,
                                  Vector<Bdd>& generalizedSort)
{
  int arity = getArity();
  DagNode** args = static_cast<FreeDagNode*>(subject)->argumentArray(arity);
  Vector<Bdd> argumentBdds;
  for (int i = 0; i < arity; ++i)
    args[i]->appendGeneralizedSort(sortBdds, realToBdd, argumentBdds);
  const_cast<SortBdds&>(sortBdds).composeSortFunction(this, argumentBdds, generalizedSort);
}

//
// Equations.
//

void
FreeSymbol::compileEquations()
{
  for (Equation* e : getEquations())
    {
      if (FreeTerm* lhs = dynamic_cast<FreeTerm*>(e->getLhs()))
        {
          e->compile(false);
          lhs->clearSlotIndexes();
          lhs->setSlotIndex(0);
        }
      else
        e->compile(true);
    }
  equationNet.clear();
  FreePreNet preNet;
  preNet.buildFromEquations(this);
  preNet.emitFreeNet(equationNet);
  stackMachineSupport = SUPPORT_UNKNOWN;
  buildFlags.builtReduced =
    reducedWithStandardStrategy() && equationNet.empty() && getUniqueSortIndex() != SORT_NEEDS_MEMBERSHIPS;
  buildFlags.evaluable = reductionKind == STANDARD_INLINE && equationNet.hasEvaluableLeaves();
}

// The last step of a walk, to a constructor: its node over the new
// arguments is their normal form.
DagNode*
FreeSymbol::toConstructor(const FreeRemainder* r,
                          DagNode** const* stack,
                          FreeSymbol*& symbol,
                          DagNode** args,
                          int& nrArgs,
                          RewritingContext& context)
{
  r->stepInPlace(args, stack);
  symbol = static_cast<FreeSymbol*>(r->getDirectSymbol());
  nrArgs = r->getNrDirectArgs();
  context.incrementEqCount();
  return FreeRhsAutomaton::evaluateUnmatched(symbol, args, nrArgs);
}

std::ptrdiff_t
FreeSymbol::repeatInPlace(FreeNet& net,
                          const FreeRemainder* r,
                          std::ptrdiff_t leaf,
                          DagNode** args,
                          int& step,
                          RewritingContext& context)
{
  DagNode** const* stack = net.getStack().begin();
  do
    {
      r->stepInPlace(args, stack);
      context.incrementEqCount();
      if (++step == MAX_FOLLOWED)
        return GAVE_UP;
      int back = net.stepsBack(leaf, args, MAX_FOLLOWED - 1 - step);
      context.incrementEqCount(back);
      step += back;
      leaf = net.walk(args);
      if (leaf < 0)
        return leaf;
    }
  while ((r = net.getRepeatingFirst(leaf)) != nullptr);
  return leaf;
}

DagNode*
FreeSymbol::evaluateConditional(FreeSymbol* symbol, DagNode* const* args, std::ptrdiff_t leaf, RewritingContext& context)
{
  // A constant's net is walked with no arguments; the loop rewrites it.
  int nrArgs = symbol->getArity();
  if (nrArgs == 0 || !FreeRemainder::enterNesting())
    return nullptr;
  DagNode* reached[FreeRhsAutomaton::MAX_FLAT_ARITY];
  for (int k = 0; k < nrArgs; ++k)
    reached[k] = args[k];
  std::int64_t before = context.getEqCount();
  bool walked = false;
  DagNode* result = followCall<true>(symbol, reached, nrArgs, context, nullptr, walked, leaf);
  FreeRemainder::leaveNesting();
  if (result == nullptr && context.getEqCount() != before)
    result = makeCall(symbol, reached, nrArgs);
  return result;
}

namespace
{
// The normal form a followed condition that failed reached, for the
// remainder after it in the same list (`next`): that one is only ever
// tried right after this one fails, in the same walk, so the instance is
// the same when its class is.
struct FollowedInstance
{
  const FreeRemainder* const* next = nullptr;
  int instanceClass = -1;
  DagNode* normalForm = nullptr;
  std::int64_t rewrites = 0;
};

FollowedInstance lastFollowed;
}  // namespace

FreeRemainder::Verdict
FreeSymbol::followCondition(const FreeRemainder* const* p,
                            DagNode** const* stack,
                            FreeSymbol* symbol,
                            DagNode** args,
                            RewritingContext& context)
{
  const FreeRemainder* r = *p;
  if (!r->conditionFollowable())
    return FreeRemainder::UNKNOWN;
  int instanceClass = r->getInstanceClass();
  if (instanceClass >= 0 && p == lastFollowed.next && instanceClass == lastFollowed.instanceClass)
    {
      // Counted again, as the loop counts a shared instance.
      context.incrementEqCount(lastFollowed.rewrites);
      if (FreeDagNode::equalDags(lastFollowed.normalForm, r->getConditionGround()))
        return FreeRemainder::HOLDS;
      lastFollowed.next = p + 1;
      return FreeRemainder::FAILS;
    }
  lastFollowed.next = nullptr;
  FreeSymbol* call = static_cast<FreeSymbol*>(r->getConditionSymbol());
  DagNode* callArgs[FreeRhsAutomaton::MAX_FLAT_ARITY];
  if (!call->followable() || !r->conditionArguments(callArgs, stack) || !FreeRemainder::enterNesting())
    return FreeRemainder::UNKNOWN;
  int nrArgs = r->getNrConditionArgs();
  bool walkedNet = false;
  std::int64_t before = context.getEqCount();
  DagNode* normalForm = followCall(call, callArgs, nrArgs, context, symbol, walkedNet);
  FreeRemainder::leaveNesting();
  // The walk from the same arguments leaves the stack as it was, for the
  // remainder that applies or the ones after it.
  if (walkedNet)
    symbol->equationNet.findLeaf(args);
  if (normalForm == nullptr || !normalForm->isReduced())
    return FreeRemainder::UNKNOWN;
  if (FreeDagNode::equalDags(normalForm, r->getConditionGround()))
    return FreeRemainder::HOLDS;
  // Only a condition that fails lets the next remainder be tried.
  if (instanceClass >= 0)
    lastFollowed = FollowedInstance{p + 1, instanceClass, normalForm, context.getEqCount() - before};
  return FreeRemainder::FAILS;
}

DagNode*
FreeSymbol::evaluateForward(const FreeRemainder* first, DagNode** const* stack, RewritingContext& context)
{
  FreeSymbol* symbol = static_cast<FreeSymbol*>(first->getDirectSymbol());
  bool toConstructor = symbol->buildFlags.builtReduced;
  // Walking on is worth it only while it keeps reaching normal forms: the
  // loop would walk again the net of a call left unreduced.
  if (!toConstructor && !(symbol->followable() && first->followsOn()))
    return nullptr;
  DagNode* args[FreeRhsAutomaton::MAX_FLAT_ARITY];
  int nrArgs = first->getNrDirectArgs();
  first->stepInPlace(args, stack);
  context.incrementEqCount();
  if (toConstructor)
    return FreeRhsAutomaton::evaluateUnmatched(symbol, args, nrArgs);
  bool walked = false;
  DagNode* result = followCall(symbol, args, nrArgs, context, nullptr, walked);
  first->followed(result != nullptr);
  return result != nullptr ? result : makeCall(symbol, args, nrArgs);
}

namespace
{
// The stack of nodes whose reduction is under way, shared by every
// reduction loop: a loop started while another runs (from a condition, or
// from another theory's rewriting) works above the entries of the outer
// one and leaves the stack as it found it.
struct ReductionStack
{
  DagNode** entries = nullptr;
  DagNode** top = nullptr;
  DagNode** end = nullptr;

  ~ReductionStack() { delete[] entries; }

  // Room for `n` more entries.
  void
  reserve(int n)
  {
    if (end - top < n)
      grow(n);
  }

  [[gnu::noinline]] void
  grow(int n)
  {
    std::ptrdiff_t size = top - entries;
    std::ptrdiff_t capacity = end - entries;
    std::ptrdiff_t newCapacity = capacity == 0 ? 1024 : 2 * capacity;
    while (newCapacity - size < n)
      newCapacity *= 2;
    DagNode** bigger = new DagNode*[newCapacity];
    for (std::ptrdiff_t i = 0; i < size; ++i)
      bigger[i] = entries[i];
    delete[] entries;
    entries = bigger;
    top = bigger + size;
    end = bigger + newCapacity;
  }
};

ReductionStack pending;

// An entry of a node whose arguments are being reduced may carry a tag in
// its low bits saying what is left to do once it is back on top, its
// arguments all reduced then, with no other look at it: a free node of a
// symbol that is built reduced (isBuiltReduced) is flagged reduced and
// given its sort; a free node of a general symbol with the standard
// strategy has its equations tried.
constexpr std::uintptr_t CONSTRUCTOR_TAG = 1;
constexpr std::uintptr_t ARGUMENTS_REDUCED_TAG = 2;
constexpr std::uintptr_t TAGS = CONSTRUCTOR_TAG | ARGUMENTS_REDUCED_TAG;

inline DagNode*
tagEntry(DagNode* d, std::uintptr_t tag)
{
  return reinterpret_cast<DagNode*>(reinterpret_cast<std::uintptr_t>(d) | tag);
}

inline std::uintptr_t
entryTag(DagNode* e)
{
  return reinterpret_cast<std::uintptr_t>(e) & TAGS;
}

inline DagNode*
untagEntry(DagNode* e)
{
  return reinterpret_cast<DagNode*>(reinterpret_cast<std::uintptr_t>(e) & ~TAGS);
}

inline void
finishConstructor(DagNode* d)
{
  FreeSymbol* s = static_cast<FreeSymbol*>(d->symbol());
  int sort = s->getUniqueSortIndex();
  d->setSortIndex(sort > 0 ? sort : s->sortFromDiagram(static_cast<FreeDagNode*>(d)->inlineArguments()));
  d->setReduced();
}

// Pushes the arguments that are not reduced, the last first, so that they
// are reduced left to right; answers whether there were any. Room for
// `arity` entries must have been made.
inline bool
pushUnreduced(DagNode* const* args, int arity)
{
  DagNode** top = pending.top;
  DagNode** first = top;
  // Unrolled: wide nodes have many arguments, and the loop's own
  // counting costs as much as the test.
#pragma GCC unroll 4
  for (int i = arity - 1; i >= 0; --i)
    {
      DagNode* a = args[i];
      if (!a->isReduced())
        *top++ = a;
    }
  pending.top = top;
  return top != first;
}

// pushUnreduced for arguments inline in the cell (arity 3 at most), with
// no loop to run.
inline bool
pushUnreducedInline(DagNode* const* args, int arity)
{
  DagNode** top = pending.top;
  DagNode** first = top;
  // Unary symbols first: they are the commonest (constructors of numbers
  // and lists, and functions of one argument).
  if (arity == 1)
    {
      if (DagNode* a = args[0]; !a->isReduced())
        *top++ = a;
    }
  else if (arity == 2)
    {
      if (DagNode* a = args[1]; !a->isReduced())
        *top++ = a;
      if (DagNode* a = args[0]; !a->isReduced())
        *top++ = a;
    }
  else if (arity == 3)
    {
      if (DagNode* a = args[2]; !a->isReduced())
        *top++ = a;
      if (DagNode* a = args[1]; !a->isReduced())
        *top++ = a;
      if (DagNode* a = args[0]; !a->isReduced())
        *top++ = a;
    }
  pending.top = top;
  return top != first;
}
}  // namespace

// The entries above `base` are nodes whose arguments are being reduced and
// arguments waiting their turn; each is an argument of an entry below it,
// so all of them stay reachable from the first while the loop runs: a node
// is only ever rewritten when it is on top, and only once every argument
// pushed above it is reduced. A node whose unreduced arguments were pushed
// is looked at again when it is back on top, with every argument reduced
// (a shared one may have been reduced meanwhile, which changes nothing).
//
// Room for MAX_INLINE_ARITY entries is kept above the top whenever a node
// is looked at, so that the usual case, a node with its arguments in the
// cell, pushes them with no check; whatever pushes restores that room.
void
FreeSymbol::reduceIteratively(DagNode* subject, RewritingContext& context)
{
  constexpr int ROOM = FreeDagNode::MAX_INLINE_ARITY;
  pending.reserve(1 + ROOM);
  // The stack may move as it grows: its base is kept as an index.
  std::ptrdiff_t base = pending.top - pending.entries;
  // Memory exhaustion abandons the command: the stack is left as it was
  // found, for the next reduction (on the normal way out it already is).
  struct RestoreOnExit
  {
    std::ptrdiff_t base;
    ~RestoreOnExit()
    {
      pending.top = pending.entries + base;
      FreeRemainder::endNesting();
    }
  } restore{base};
  *pending.top++ = subject;
  // d is always the top entry: a node pushed is the next one looked at,
  // and a rewritten node stays on top.
  DagNode* d = subject;
  for (;;)
    {
    lookAgain:
      if (!d->isReduced())
        {
          if (FreeDagNode::isFreeNode(d))
            {
              FreeSymbol* s = static_cast<FreeSymbol*>(d->symbol());
              ReductionKind kind = s->reductionKind;
              if (kind == STANDARD_INLINE)
                {
                inlineArguments:
                  DagNode** args = static_cast<FreeDagNode*>(d)->inlineArguments();
                  int arity = s->nearArity;
                  QUIVE_ASSERT(arity <= ROOM && pending.end - pending.top >= ROOM);
                  DagNode** entry = pending.top - 1;
                  if (pushUnreducedInline(args, arity))
                    {
                      // A constructor only needs its sort once its
                      // arguments are reduced: its entry says so.
                      if (s->buildFlags.builtReduced)
                        *entry = tagEntry(d, CONSTRUCTOR_TAG);
                      d = pending.top[-1];
                      // Last: growing the stack moves `entry`.
                      pending.reserve(ROOM);
                      continue;
                    }
                  // The arguments are reduced. A rewrite that leaves a free
                  // node over reduced arguments in the cell goes straight
                  // on to that node's equations.
                  for (;;)
                    {
                      FreeNet& net = s->equationNet;
                      FreeNet::Outcome outcome = net.empty() ? FreeNet::NOT_REWRITTEN : net.rewriteInline(d, context);
                      if (outcome == FreeNet::NOT_REWRITTEN)
                        {
                          setReducedFromDiagram(d, s, args, context);
                          break;
                        }
                      if (outcome == FreeNet::REWRITTEN_FREE_NOT_REDUCED)
                        {
                          // Known to be an unreduced free node: only its
                          // symbol's kind is still to be looked at.
                          s = static_cast<FreeSymbol*>(d->symbol());
                          if (s->reductionKind == STANDARD_INLINE)
                            goto inlineArguments;
                          goto lookAgain;
                        }
                      if (outcome == FreeNet::REWRITTEN || d->isReduced())
                        goto lookAgain;
                      s = static_cast<FreeSymbol*>(d->symbol());
                      if (s->reductionKind != STANDARD_INLINE)
                        goto lookAgain;
                    }
                }
              else if (kind != BY_EQREWRITE)
                {
                  int arity = s->getArity();
                  DagNode** args = static_cast<FreeDagNode*>(d)->argumentArray(arity);
                  pending.reserve(arity + ROOM);
                  std::ptrdiff_t entry = pending.top - 1 - pending.entries;
                  bool pushed;
                  if (kind == ARGUMENTS_THEN_EQUATIONS)
                    {
                      // The arguments the strategy names, in its order;
                      // then the sorts of all of them, as its final 0
                      // asks.
                      const Vector<int>& strategy = s->getStrategy();
                      int nrNamed = strategy.length() - 1;
                      DagNode** top = pending.top;
                      for (int i = nrNamed - 1; i >= 0; --i)
                        {
                          DagNode* a = args[strategy[i] - 1];
                          if (!a->isReduced())
                            *top++ = a;
                        }
                      pushed = top != pending.top;
                      pending.top = top;
                      if (!pushed)
                        {
                          for (int i = 0; i < arity; ++i)
                            {
                              DagNode* a = args[i];
                              if (a->getSortIndex() == Sort::SORT_UNKNOWN)
                                a->symbol()->normalizeAndComputeSort(a, context);
                            }
                        }
                    }
                  else
                    {
                      pushed = pushUnreduced(args, arity);
                      if (pushed && kind == STANDARD_GENERAL)
                        pending.entries[entry] = tagEntry(d, ARGUMENTS_REDUCED_TAG);
                    }
                  if (pushed)
                    {
                      d = pending.top[-1];
                      continue;
                    }
                  if (kind == ARGUMENTS_THEN_EQREWRITE)
                    {
                      if (s->eqRewrite(d, context))
                        continue;
                      if (!d->isReduced())
                        {
                          d->setReduced();
                          setSortOfReduced(d, context);
                        }
                    }
                  else
                    {
                      // As for nodes with their arguments in the cell: a
                      // rewrite that leaves a wide free node over reduced
                      // arguments goes straight on to its equations, with
                      // no look at its arguments.
                      for (;;)
                        {
                          FreeNet& net = s->equationNet;
                          FreeNet::Outcome outcome = net.empty() ? FreeNet::NOT_REWRITTEN : net.rewriteWide(d, context);
                          if (outcome == FreeNet::NOT_REWRITTEN)
                            {
                              setReducedFromDiagram(d, s, args, context);
                              break;
                            }
                          if (outcome != FreeNet::REWRITTEN_OVER_REDUCED || d->isReduced())
                            goto lookAgain;
                          s = static_cast<FreeSymbol*>(d->symbol());
                          if (s->reductionKind != STANDARD_GENERAL)
                            goto lookAgain;
                          args = static_cast<FreeDagNode*>(d)->argumentArray(s->getArity());
                        }
                    }
                }
              else if (s->eqRewrite(d, context))
                continue;
              else if (!d->isReduced())
                {
                  d->setReduced();
                  setSortOfReduced(d, context);
                }
            }
          else
            {
              // Another theory's node: its arguments are reduced here
              // first when its symbol lets the loop do so, so that chains
              // through other theories need no deep recursion either.
              Symbol* s = d->symbol();
              if (DagNode* unreduced = s->argumentToReduceFirst(d))
                {
                  pending.reserve(1 + ROOM);
                  *pending.top++ = unreduced;
                  d = unreduced;
                  continue;
                }
              if (s->eqRewrite(d, context))
                continue;
              if (!d->isReduced())
                {
                  d->setReduced();
                  setSortOfReduced(d, context);
                }
            }
        }
      // The stack's top in a local: the flag bytes finishConstructor writes
      // may alias anything, and the global would be read back after each.
      DagNode** top = pending.top;
      DagNode** const floor = pending.entries + base;
      bool argumentsReduced = false;
      for (;;)
        {
          if (--top == floor)
            {
              pending.top = top;
              return;
            }
          DagNode* e = top[-1];
          std::uintptr_t tag = entryTag(e);
          if (tag == 0)
            {
              d = e;
              break;
            }
          if (tag == ARGUMENTS_REDUCED_TAG)
            {
              d = untagEntry(e);
              top[-1] = d;
              argumentsReduced = true;
              break;
            }
          finishConstructor(untagEntry(e));
        }
      pending.top = top;
      if (argumentsReduced)
        {
          // Then the loop looks at d again: rewritten, or flagged reduced.
          FreeSymbol* s = static_cast<FreeSymbol*>(d->symbol());
          FreeNet& net = s->equationNet;
          if (net.empty() || !net.matchAndRewriteInline(d, context))
            setReducedFromDiagram(d, s, static_cast<FreeDagNode*>(d)->argumentArray(s->getArity()), context);
        }
    }
}

bool
FreeSymbol::equalityTestResults(DagNode*&, DagNode*&)
{
  return false;
}

bool
FreeSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  if (!standardStrategy())
    return rewriteWithStrategy(subject, context);
  int arity = getArity();
  DagNode** args = static_cast<FreeDagNode*>(subject)->argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    reduceArgument(args[i], context);
  return !equationNet.empty() && equationNet.matchAndRewrite(subject, context);
}

namespace
{
// Replaces an argument by a copy that may be reduced without changing any
// other dag that shares it: the argument itself when it is reduced, else a
// copy of its eager unreduced parts.
DagNode*
reducibleCopy(DagNode* original)
{
  if (original->isReduced())
    return original;
  DagNode* copy;
  if (original->isCopied())
    copy = original->getForwardingPointer();
  else
    {
      copy = original->copyEagerUnreduced();
      original->setForwardingPointer(copy);
    }
  original->restoreFromCopy();
  original->clearCopyPointers();
  return copy;
}
}  // namespace

// The walk of a user strategy: each argument it names is reduced in turn
// (once the equations have been tried, through a copy, so that dags sharing
// it keep their form); at each 0 the arguments' sorts are computed, the
// first time only, and `atZero` (told whether this 0 ends the strategy)
// tries the equations, ending the walk when it answers true.
template<class AtZero>
bool
FreeSymbol::walkStrategy(DagNode* subject, RewritingContext& context, AtZero atZero)
{
  FreeDagNode* d = static_cast<FreeDagNode*>(subject);
  int arity = getArity();
  const Vector<int>& strategy = getStrategy();
  int length = strategy.length();
  bool seenZero = false;
  for (int i = 0; i < length; ++i)
    {
      int a = strategy[i];
      if (a == 0)
        {
          if (!seenZero)
            {
              DagNode** args = d->argumentArray(arity);
              for (int j = 0; j < arity; ++j)
                {
                  DagNode* arg = args[j];
                  if (arg->getSortIndex() == Sort::SORT_UNKNOWN)
                    arg->symbol()->normalizeAndComputeSort(arg, context);
                }
              seenZero = true;
            }
          if (atZero(i + 1 == length))
            return true;
        }
      else
        {
          DagNode** args = d->argumentArray(arity);
          int k = a - 1;
          if (seenZero)
            {
              args[k] = reducibleCopy(args[k]);
              subject->setSortIndex(Sort::SORT_UNKNOWN);
              d->invalidateHash();
            }
          reduceArgument(args[k], context);
        }
    }
  return false;
}

bool
FreeSymbol::rewriteWithStrategy(DagNode* subject, RewritingContext& context)
{
  if (isMemoized())
    {
      MemoTable::SourceSet from;
      rewriteWithStrategyMemo(from, subject, context);
      memoEnter(from, subject);
      return false;
    }
  return walkStrategy(subject, context, [&](bool last) {
    return !equationNet.empty() &&
           (last ? equationNet.matchAndRewrite(subject, context) : equationNet.matchAndRewriteNonOwise(subject, context));
  });
}

void
FreeSymbol::rewriteWithStrategyMemo(Vector<int>& memoIndices, DagNode* subject, RewritingContext& context)
{
  walkStrategy(subject, context, [&](bool last) {
    if (memoLookup(memoIndices, subject, context))
      return true;
    if (!equationNet.empty() &&
        (last ? equationNet.matchAndRewrite(subject, context) : equationNet.matchAndRewriteNonOwise(subject, context)))
      {
        reduceArgument(subject, context);
        return true;
      }
    return false;
  });
}

//
// Stack-machine instructions.
//

namespace
{
// Whether every leaf of the pattern's free skeleton is a variable or a
// ground alien; the skeleton's symbols are recorded in `needed`.
bool
compilablePattern(Term* term, Vector<FreeSymbol*>& needed)
{
  FreeTerm* f = dynamic_cast<FreeTerm*>(term);
  if (f == nullptr)
    return dynamic_cast<VariableSymbol*>(term->symbol()) != nullptr || term->ground();
  needed.append(f->symbol());
  for (Term* t : f->getArguments())
    {
      if (!compilablePattern(t, needed))
        return false;
    }
  return true;
}

bool
slotFitsFrame(int slot)
{
  return slot >= 0 && slot < StackMachine::MAX_NR_SLOTS;
}
}  // namespace

// Whether every subterm of the right-hand side is a variable or an
// application of this theory's own classes (recorded in `needed`), and
// every slot it is built in fits a frame.
bool
FreeSymbol::compilableRhs(Term* term, const Equation* equation, Vector<FreeSymbol*>& needed)
{
  if (VariableTerm* v = dynamic_cast<VariableTerm*>(term))
    return slotFitsFrame(v->getIndex());
  FreeTerm* f = dynamic_cast<FreeTerm*>(term);
  if (f == nullptr || !(f->symbol()->reducedWithStandardStrategy() || f->symbol()->compilesOwnInstructions()))
    return false;
  int saveIndex = f->getSaveIndex();
  if (saveIndex != -1 && !slotFitsFrame(equation->remapIndex(saveIndex)))
    return false;
  needed.append(f->symbol());
  for (Term* t : f->getArguments())
    {
      if (!compilableRhs(t, equation, needed))
        return false;
    }
  return true;
}

// Whether every fragment of the condition is an equality whose two sides
// the machine can evaluate (recorded in `needed`).
bool
FreeSymbol::compilableCondition(const Equation* equation, Vector<FreeSymbol*>& needed)
{
  for (ConditionFragment* c : equation->getCondition())
    {
      EqualityConditionFragment* f = dynamic_cast<EqualityConditionFragment*>(c);
      if (f == nullptr || !compilableRhs(f->getLhs(), equation, needed) || !compilableRhs(f->getRhs(), equation, needed))
        return false;
    }
  return true;
}

// The machine builds nodes with the sorts of the sort diagrams, evaluates
// every argument eagerly, checks only equality conditions and matches no
// alien with variables; a symbol whose rewriting needs more is refused, and
// so is one whose equations need more slots than a frame has (a frame for
// a conditional equation also keeps the subject's arguments).
bool
FreeSymbol::locallyCompilable()
{
  if (compilesOwnInstructions())
    return true;
  if (!reducedWithStandardStrategy() || !sortConstraintFree() || specialSortHandling() ||
      getArity() > StackMachine::ARGUMENT_ARRAY_SIZE)
    return false;
  int nrSlots = 0;
  bool conditional = false;
  for (Equation* e : getEquations())
    {
      if (dynamic_cast<FreeTerm*>(e->getLhs()) == nullptr || e->getNrProtectedVariables() > StackMachine::MAX_NR_SLOTS)
        return false;
      // Bindings go below the protected variables' count; the slots a
      // condition builds in may lie beyond it.
      int n = e->getNrProtectedVariables();
      if (e->hasCondition())
        {
          conditional = true;
          StackMachineRhsCompiler compiler;
          for (ConditionFragment* c : e->getCondition())
            {
              if (EqualityConditionFragment* f = dynamic_cast<EqualityConditionFragment*>(c))
                {
                  f->recordBuildInfo(compiler);
                  n = std::max({n, f->getLhsIndex() + 1, f->getRhsIndex() + 1});
                }
            }
          n = std::max(n, compiler.getMaxSlot() + 1);
        }
      nrSlots = std::max(nrSlots, n);
    }
  conditionArgumentBase = nrSlots;
  return !conditional || nrSlots + getArity() <= StackMachine::MAX_NR_SLOTS;
}

// Each conditional equation's chain: for each fragment, the construction of
// its two sides (every node the machine builds is reduced, so the slots then
// hold their normal forms) and a check, then the right-hand side. A check
// that fails reads the subject's arguments, so they stay live up to the
// last check.
void
FreeSymbol::compileConditionSequences()
{
  const Vector<Equation*>& equations = getEquations();
  const Vector<FreeRemainder*>& remainders = equationNet.getRemainders();
  int nrEquations = equations.length();
  int arity = getArity();
  for (int i = 0; i < nrEquations && i < remainders.length(); ++i)
    {
      Equation* e = equations[i];
      FreeRemainder* r = remainders[i];
      if (!e->hasCondition() || r == nullptr)
        continue;
      StackMachineRhsCompiler compiler;
      const Vector<ConditionFragment*>& condition = e->getCondition();
      int nrFragments = condition.length();
      bool recorded = true;
      for (int j = 0; j < nrFragments; ++j)
        {
          EqualityConditionFragment* f = static_cast<EqualityConditionFragment*>(condition[j]);
          recorded = recorded && f->recordBuildInfo(compiler);
          int lhsSlot = f->getLhsIndex();
          int rhsSlot = f->getRhsIndex();
          Vector<int> reads;
          reads.append(lhsSlot);
          reads.append(rhsSlot);
          for (int k = 0; k < arity; ++k)
            reads.append(conditionArgumentBase + k);
          bool last = j == nrFragments - 1;
          compiler.recordCheck(reads, [this, r, lhsSlot, rhsSlot, last](Instruction* next) -> Instruction* {
            return new FreeConditionCheck(this, r, lhsSlot, rhsSlot, last, next);
          });
        }
      recorded = recorded && e->getRhsBuilder().recordInfo(compiler);
      r->setConditionSequence(recorded ? compiler.compileRhsInstructions() : nullptr);
    }
}

void
FreeSymbol::analyseStackMachineSupport(Module* module)
{
  Vector<FreeSymbol*> symbols;
  for (Symbol* s : module->getSymbols())
    {
      if (FreeSymbol* f = dynamic_cast<FreeSymbol*>(s))
        symbols.append(f);
    }
  int nrSymbols = symbols.length();
  Vector<Vector<FreeSymbol*>> dependencies(nrSymbols);
  for (int i = 0; i < nrSymbols; ++i)
    {
      FreeSymbol* f = symbols[i];
      bool good = f->locallyCompilable();
      for (Equation* e : f->getEquations())
        {
          if (!good)
            break;
          good = compilablePattern(e->getLhs(), dependencies[i]) && compilableRhs(e->getRhs(), e, dependencies[i]);
        }
      f->stackMachineSupport = good ? SUPPORTED : UNSUPPORTED;
    }
  for (int i = 0; i < nrSymbols; ++i)
    {
      FreeSymbol* f = symbols[i];
      for (Equation* e : f->getEquations())
        {
          if (f->stackMachineSupport == SUPPORTED && e->hasCondition() && !compilableCondition(e, dependencies[i]))
            f->stackMachineSupport = UNSUPPORTED;
        }
    }
  // A symbol whose equations match or build an unsupported symbol is
  // refused in turn, until nothing changes.
  bool changed;
  do
    {
      changed = false;
      for (int i = 0; i < nrSymbols; ++i)
        {
          FreeSymbol* f = symbols[i];
          if (f->stackMachineSupport != SUPPORTED)
            continue;
          for (FreeSymbol* g : dependencies[i])
            {
              if (g->stackMachineSupport != SUPPORTED)
                {
                  f->stackMachineSupport = UNSUPPORTED;
                  changed = true;
                  break;
                }
            }
        }
    }
  while (changed);
  for (FreeSymbol* f : symbols)
    {
      if (f->stackMachineSupport == SUPPORTED)
        f->compileConditionSequences();
    }
}

bool
FreeSymbol::stackMachineCompilable()
{
  if (stackMachineSupport == SUPPORT_UNKNOWN)
    {
      Module* module = getModule();
      if (module == nullptr)
        stackMachineSupport = locallyCompilable() && getEquations().empty() ? SUPPORTED : UNSUPPORTED;
      else
        analyseStackMachineSupport(module);
    }
  return stackMachineSupport == SUPPORTED;
}

const Instruction*
FreeSymbol::bindForStackMachine(int leaf, DagNode** bindings, DagNode* const* args, bool& countNow)
{
  return bindRemainders(equationNet.getRemainderList(leaf), bindings, args, countNow);
}

const Instruction*
FreeSymbol::bindRemainders(const FreeRemainder* const* first,
                           DagNode** bindings,
                           DagNode* const* args,
                           bool& countNow)
{
  Vector<DagNode**>& stack = equationNet.getStack();
  for (const FreeRemainder* const* r = first; *r != nullptr; ++r)
    {
      switch ((*r)->getSpeed())
        {
        case FreeRemainder::SUPER_FAST:
          (*r)->superFastBind(bindings, stack.begin());
          break;
        case FreeRemainder::FAST:
          if (!(*r)->fastBind(bindings, stack.begin()))
            continue;
          break;
        default:
          if (!(*r)->checkAndBind(bindings, stack))
            continue;
          break;
        }
      if ((*r)->getEquation()->hasCondition())
        {
          const Instruction* sequence = (*r)->getConditionSequence();
          if (sequence == nullptr)
            fatalInternalError("the stack machine reached a condition without compiled code");
          int arity = getArity();
          DagNode** kept = bindings + conditionArgumentBase;
          if (kept != args)
            {
              for (int i = 0; i < arity; ++i)
                kept[i] = args[i];
            }
          countNow = false;
          return sequence;
        }
      const Instruction* sequence = (*r)->getEquation()->getInstructionSequence();
      if (sequence == nullptr)
        fatalInternalError("the stack machine reached an equation without compiled code");
      countNow = true;
      return sequence;
    }
  return nullptr;
}

// The net is walked again: the condition may have walked it meanwhile. The
// arguments lead to the leaf they led to before, which holds the remainder
// just checked.
void
FreeSymbol::retryAfterFailedCondition(StackMachine* machine, StackMachineFrame* frame, const FreeRemainder* checked)
{
  DagNode** slots = frame->getSlots();
  DagNode** args = slots + conditionArgumentBase;
  int leaf = equationNet.findLeaf(args);
  if (leaf >= 0)
    {
      const FreeRemainder* const* r = equationNet.getRemainderList(leaf);
      while (*r != nullptr && *r != checked)
        ++r;
      if (*r != nullptr)
        {
          bool countNow;
          if (const Instruction* sequence = bindRemainders(r + 1, slots, args, countNow))
            {
              if (countNow)
                machine->incrementRewriteCount();
              frame->setResumeInstruction(sequence);
              return;
            }
        }
    }
  *frame->getResultSlot() = makeReducedNode(args);
  machine->setTopFrame(frame->getParent());
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
}

Instruction*
FreeSymbol::generateFinalInstruction(const Vector<int>& argumentSlots)
{
  if (!stackMachineCompilable())
    return nullptr;
  int arity = getArity();
  if (!equationNet.isFast() || arity > FreeDagNode::MAX_INLINE_ARITY)
    {
      if (!equationNet.isFast() || !getEquations().empty())
        return new FreeGeneralExtorFinal(this, argumentSlots);
      return new FreeGeneralCtorFinal(this, argumentSlots);
    }
  switch (arity)
    {
    case 0:
      return new FreeFastInstruction(this, 0, nullptr);
    case 1:
      return new FreeFastInstruction(this, argumentSlots[0], 0, nullptr);
    case 2:
      return new FreeFastInstruction(this, argumentSlots[0], argumentSlots[1], 0, nullptr);
    default:
      return new FreeFastInstruction(this, argumentSlots[0], argumentSlots[1], argumentSlots[2], 0, nullptr);
    }
}

Instruction*
FreeSymbol::generateInstruction(int destination, const Vector<int>& argumentSlots, Instruction* nextInstruction)
{
  if (!stackMachineCompilable())
    return nullptr;
  int arity = getArity();
  if (equationNet.isFast())
    {
      switch (arity)
        {
        case 0:
          return new FreeFastInstruction(this, destination, nextInstruction);
        case 1:
          return new FreeFastInstruction(this, argumentSlots[0], destination, nextInstruction);
        case 2:
          return new FreeFastInstruction(this, argumentSlots[0], argumentSlots[1], destination, nextInstruction);
        case 3:
          return new FreeFastInstruction(this,
                                         argumentSlots[0],
                                         argumentSlots[1],
                                         argumentSlots[2],
                                         destination,
                                         nextInstruction);
        default:
          if (getEquations().empty())
            return new FreeGeneralCtor(this, argumentSlots, destination, nextInstruction);
        }
    }
  return new FreeGeneralExtor(this, argumentSlots, destination, nextInstruction);
}
