// RewritingContext: construction, marking, the trace hooks that do nothing,
// and the rewrite and fair-rewrite loops.
#include "core/RewritingContext.hh"

#include "core/Module.hh"

namespace
{
// Sizes are rounded up to whole words; each class of size keeps a short
// list of free blocks, linked through their first word.
constexpr std::size_t wordBytes = sizeof(void*);
// Class n holds blocks of n words, so with 8-byte words the largest pooled class, 63, covers sizes
// up to 504 bytes.
constexpr std::size_t nrSizeClasses = 64;
constexpr int maxFreePerClass = 32;

struct FreeBlock
{
  FreeBlock* next;
};

// Shared by all contexts and changed without a lock, so contexts must be made and deleted on one
// thread. Being static, the lists start out empty.
FreeBlock* freeBlocks[nrSizeClasses];
int nrFreeBlocks[nrSizeClasses];
}  // namespace

void*
RewritingContext::operator new(std::size_t size)
{
  // With 8-byte words, 200 bytes give class 25 and 201 bytes give class 26.
  std::size_t sizeClass = (size + wordBytes - 1) / wordBytes;
  if (sizeClass >= nrSizeClasses)
    return ::operator new(size);
  if (FreeBlock* b = freeBlocks[sizeClass])
    {
      freeBlocks[sizeClass] = b->next;
      --nrFreeBlocks[sizeClass];
      return b;
    }
  // The whole class size is allocated rather than the size asked for, so that the block can later
  // serve any request of its class.
  return ::operator new(sizeClass * wordBytes);
}

// The class is worked out as in operator new, so a block returns to the list of the size it was
// allocated with. Once a class holds 32 blocks, the next one goes back to the global heap.
void
RewritingContext::operator delete(void* p, std::size_t size)
{
  std::size_t sizeClass = (size + wordBytes - 1) / wordBytes;
  if (sizeClass < nrSizeClasses && nrFreeBlocks[sizeClass] < maxFreePerClass)
    {
      FreeBlock* b = static_cast<FreeBlock*>(p);
      b->next = freeBlocks[sizeClass];
      freeBlocks[sizeClass] = b;
      ++nrFreeBlocks[sizeClass];
      return;
    }
  ::operator delete(p);
}

// Called while the base class is being constructed, so it relies on its argument alone, which must
// not be null. The answer is at least 1, also for a symbol outside any module.
int
RewritingContext::substitutionSizeFor(DagNode* root)
{
  const Module* module = root->symbol()->getModule();
  int size = module == nullptr ? 1 : module->getMinimumSubstitutionSize();
  return size < 1 ? 1 : size;
}

// The special starting values matter later: a rebuildMark of -2 means that no replacement waits to
// be built into the dag, since -1 is taken as the root's parent index; a rewritesLeft of -1 means
// no limit; a lazyRegionStart of -1 means the traversal is not inside a lazy region.
RewritingContext::RewritingContext(DagNode* root)
  : Substitution(substitutionSizeFor(root), ReusedStorage()),
    rootDag(root),
    membershipRewrites(0),
    equationRewrites(0),
    ruleRewrites(0),
    narrowingSteps(0),
    variantNarrowingSteps(0),
    currentPosition(0),
    rebuildMark(-2),
    madeProgress(false),
    rewritesLeft(-1),
    gasPerPosition(1),
    gasLeft(0),
    lazyRegionStart(-1)
{
  setActiveLength(0);
}

// Such a context has no root, so rewrite and fairRewrite, which begin by reducing the root, are
// not for it.
RewritingContext::RewritingContext(int substitutionSize)
  : Substitution(substitutionSize < 1 ? 1 : substitutionSize, ReusedStorage()),
    rootDag(nullptr),
    membershipRewrites(0),
    equationRewrites(0),
    ruleRewrites(0),
    narrowingSteps(0),
    variantNarrowingSteps(0),
    currentPosition(0),
    rebuildMark(-2),
    madeProgress(false),
    rewritesLeft(-1),
    gasPerPosition(1),
    gasLeft(0),
    lazyRegionStart(-1)
{
}

RewritingContext::~RewritingContext()
{
  giveBackStorage();
}

// A context made for matching only has no root, but its bindings must
// survive collections all the same (a deferred sort check may apply
// membership axioms, which collect garbage), so they are marked whether or
// not there is a root.
void
RewritingContext::markReachableNodes()
{
  if (rootDag != nullptr)
    rootDag->mark();
  markBindings();
  // During a fair traversal the stack may hold replacements that the root dag does not contain
  // yet, so marking the root alone would lose them.
  for (const RedexPosition& p : redexStack)
    p.getNode()->mark();
  for (int i = 0; i < setAside.length; ++i)
    {
      if (DagNode* d = setAside.entries[i])
        d->mark();
    }
}

void
RewritingContext::SetAside::grow(int needed)
{
  // Capacity doubles from 64 until it suffices: with 64 in use and 200 needed, it goes to 128 and
  // then 256.
  int newCapacity = capacity == 0 ? 64 : 2 * capacity;
  while (newCapacity < needed)
    newCapacity *= 2;
  DagNode** bigger = new DagNode*[newCapacity];
  for (int i = 0; i < length; ++i)
    bigger[i] = entries[i];
  delete[] entries;
  entries = bigger;
  capacity = newCapacity;
}

// An answer of false means the node was not reduced here, and the caller has to see to it in
// another way.
bool
RewritingContext::reduceAside(DagNode* node, DagNode* keep)
{
  if (!canReduceAside(node))
    return false;
  reduceAsideBy(node, keep, [this](DagNode* d) { reduceNode(d); });
  return true;
}

RewritingContext*
RewritingContext::makeSubcontext(DagNode* root, int /* purpose */)
{
  return new RewritingContext(root);
}

void
RewritingContext::reparent(RewritingContext* /* parent */)
{
}

int
RewritingContext::traceBeginEquationTrial(DagNode* /* subject */, const Equation* /* equation */)
{
  return 0;
}

int
RewritingContext::traceBeginRuleTrial(DagNode* /* subject */, const Rule* /* rule */)
{
  return 0;
}

int
RewritingContext::traceBeginMembershipTrial(DagNode* /* subject */, const SortConstraint* /* sortConstraint */)
{
  return 0;
}

void
RewritingContext::traceEndTrial(int /* trialRef */, bool /* success */)
{
}

void
RewritingContext::traceExhausted(int /* trialRef */)
{
}

void
RewritingContext::traceBeforeEquation(DagNode* /* redex */, const Equation* /* equation */, int /* type */)
{
}

void
RewritingContext::traceAfterEquation(DagNode* /* replacement */)
{
}

void
RewritingContext::traceBeforeRule(DagNode* /* redex */, const Rule* /* rule */)
{
}

void
RewritingContext::traceAfterRule(DagNode* /* replacement */)
{
}

void
RewritingContext::traceBeforeMembership(DagNode* /* subject */, const SortConstraint* /* sortConstraint */)
{
}

// Answering false lets the rewrite loops run on even when tracing is switched on.
bool
RewritingContext::traceAbort()
{
  return false;
}

void
RewritingContext::traceBeginFragment(int /* trialRef */,
                                     const PreEquation* /* statement */,
                                     int /* fragmentIndex */,
                                     bool /* firstAttempt */)
{
}

void
RewritingContext::traceEndFragment(int /* trialRef */,
                                   const PreEquation* /* statement */,
                                   int /* fragmentIndex */,
                                   bool /* success */)
{
}

void
RewritingContext::traceNarrowingStep(Rule* /* rule */,
                                     DagNode* /* redex */,
                                     DagNode* /* replacement */,
                                     const NarrowingVariableInfo* /* variables */,
                                     const Substitution* /* unifier */,
                                     DagNode* /* newState */)
{
}

void
RewritingContext::traceVariantNarrowingStep(Equation* /* equation */,
                                            const Vector<DagNode*>& /* oldBindings */,
                                            DagNode* /* redex */,
                                            DagNode* /* replacement */,
                                            const NarrowingVariableInfo& /* variantVariables */,
                                            const Substitution* /* unifier */,
                                            DagNode* /* newVariant */,
                                            const Vector<DagNode*>& /* newBindings */,
                                            const NarrowingVariableInfo& /* termVariables */)
{
}

// Fair rewriting leaves replacements on the redex stack and puts off copying the nodes above them.
// This is where that work is caught up, so rootDag read directly may be out of date during a
// traversal.
DagNode*
RewritingContext::root()
{
  if (rebuildMark != -2)
    rebuildToRoot();
  return rootDag;
}

// Positions are tried breadth-first from the root: every position of one
// depth before any deeper one. The stack is explored lazily, one position's
// arguments at a time, and the search restarts at the root after every
// rewrite. A rule attempt that the user aborts ends the loop before its
// result is looked at, whatever the symbol answered.
void
RewritingContext::rewrite(std::int64_t limit)
{
  Vector<RedexPosition> stack;
  for (std::int64_t count = 0;; ++count)
    {
      // Reducing before the limit is tested leaves the final result reduced, even for a limit of
      // 0. A negative limit never equals the count and so sets no bound.
      reduceNode(rootDag);
      if (count == limit)
        return;
      if (traceNeeded && traceAbort())
        return;
      stack.contractTo(0);
      stack.append(RedexPosition(rootDag, -1, -1, 0));
      // Positions below nextToTry have been tried, those below nextToExplore have had their
      // arguments stacked, and exploredEnd is the length of the stack. For f(a, g(b)) the stack
      // grows from f to a and g(b), then to b.
      int nextToTry = 0;
      int nextToExplore = 0;
      int exploredEnd = 1;
      DagNode* replacement = nullptr;
      int redexIndex = -1;
      while (replacement == nullptr)
        {
          if (nextToTry == exploredEnd)
            {
              bool grew = false;
              for (; nextToExplore < exploredEnd; ++nextToExplore)
                {
                  DagNode* d = stack[nextToExplore].getNode();
                  d->stackArguments(stack, nextToExplore, true);
                  if (stack.length() > exploredEnd)
                    {
                      exploredEnd = stack.length();
                      // The break skips the loop's own increment; without this one the same
                      // arguments would be stacked again.
                      ++nextToExplore;
                      grew = true;
                      break;
                    }
                  // Nothing was stacked for this node and it cannot be rewritten itself, so it is
                  // flagged to keep later searches from stacking it.
                  if (d->isUnrewritable())
                    d->setUnstackable();
                }
              if (!grew)
                return;  // no rule applies anywhere
            }
          DagNode* d = stack[nextToTry].getNode();
          if (!d->isUnrewritable())
            {
              replacement = d->symbol()->ruleRewrite(d, *this);
              if (traceNeeded && traceAbort())
                return;
              redexIndex = nextToTry;
            }
          ++nextToTry;
        }
      DagNode* d = replacement;
      // Copies the path from the redex up to the root, putting each new node in its parent's copy.
      // A redex two levels down costs two copies; one at the root costs none.
      for (int i = redexIndex;;)
        {
          int parent = stack[i].getParentIndex();
          if (parent == -1)
            break;
          d = stack[parent].getNode()->copyWithReplacement(stack[i].getArgIndex(), d);
          i = parent;
        }
      rootDag = d;
      if (traceNeeded)
        {
          if (traceAbort())
            return;
          traceAfterRule(replacement);
        }
      // The local stack is not marked by the collector, so collection waits until rootDag holds
      // the new dag. The old positions are dropped before the next search.
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
    }
}

// A limit of 0 allows no rewrite at all: the root is reduced and the
// traversal is set up so that fairContinue can start it later.
void
RewritingContext::fairRewrite(std::int64_t limit, std::int64_t gas)
{
  fairStart(gas);
  rewritesLeft = limit < 0 ? -1 : limit;
  madeProgress = rewritesLeft == 0;
  if (madeProgress || (traceNeeded && traceAbort()))
    return;
  // A true answer means the limit or an abort stopped the traversal. Otherwise another one is made
  // as long as the last one rewrote something.
  do
    {
      madeProgress = false;
      if (fairTraversal())
        return;
    }
  while (madeProgress);
}

void
RewritingContext::fairContinue(std::int64_t limit)
{
  if (!madeProgress || limit == 0)
    return;
  rewritesLeft = limit < 0 ? -1 : limit;
  // This call finishes the interrupted traversal from where it stopped. At least one whole
  // traversal follows, since positions passed earlier may have become rewritable.
  if (fairTraversal())
    return;
  do
    {
      madeProgress = false;
      if (fairTraversal())
        return;
    }
  while (madeProgress);
}

void
RewritingContext::fairStart(std::int64_t gas)
{
  gasPerPosition = gas;
  currentPosition = 0;
  lazyRegionStart = -1;
  DagNode* d = root();
  reduceNode(d);
  redexStack.contractTo(0);
  // The root's parent index of -1 is what ends the walks up the stack.
  redexStack.append(RedexPosition(d, -1, -1, RedexPosition::EAGER_POSITION));
}

// Makes one traversal at most and hands back what is left of the limit: 5 with three rewrites
// comes back as 2, and a negative limit as -1. The answer tells whether anything was rewritten.
bool
RewritingContext::fairTraversalStep(std::int64_t& limit)
{
  if (limit == 0)
    return false;
  rewritesLeft = limit < 0 ? -1 : limit;
  fairTraversal();
  limit = rewritesLeft;
  return madeProgress;
}

// Visits positions leaves first and from left to right, a parent after its arguments and the root
// last. True means stopped early, with the stack and position kept for resuming; false means the
// root has been dealt with.
bool
RewritingContext::fairTraversal()
{
  bool mayBecomeUnstackable;
  if (currentPosition == 0)
    {
      descendToLeaf(0);
      gasLeft = gasPerPosition;
      madeProgress = false;
      mayBecomeUnstackable = true;
    }
  else
    mayBecomeUnstackable = redexStack[currentPosition].getNode()->symbol()->getArity() == 0;
  for (;;)
    {
      if (rewriteAtCurrentPosition(mayBecomeUnstackable))
        return true;
      if (currentPosition == 0)
        return false;
      // The position that opened the lazy region has been dealt with, so the region ends here.
      if (currentPosition == lazyRegionStart)
        lazyRegionStart = -1;
      // Arguments of finished nodes have been taken off the stack, so an entry above this one is
      // its next sibling. If there is none, the parent's turn has come.
      int next = currentPosition + 1;
      if (next < redexStack.length())
        {
          descendToLeaf(next);
          mayBecomeUnstackable = true;
        }
      else
        mayBecomeUnstackable = finishChildren();
      gasLeft = gasPerPosition;
    }
}

void
RewritingContext::descendToLeaf(int index)
{
  for (;;)
    {
      currentPosition = index;
      const RedexPosition& p = redexStack[index];
      // The first position on the way down that is not eager opens the region, which then takes in
      // whatever lies below it.
      if (lazyRegionStart == -1 && !p.isEager())
        lazyRegionStart = index;
      // The node is fetched before the push, which may move the stack's entries and leave p
      // dangling.
      DagNode* d = p.getNode();
      int oldLength = redexStack.length();
      d->symbol()->pushRedexPositions(d, redexStack, index);
      if (redexStack.length() == oldLength)
        return;
      index = oldLength;
    }
}

bool
RewritingContext::rewriteAtCurrentPosition(bool mayBecomeUnstackable)
{
  DagNode* d = redexStack[currentPosition].getNode();
  if (d->isUnrewritable())
    {
      if (mayBecomeUnstackable)
        d->setUnstackable();
      return false;
    }
  if (gasLeft <= 0)
    return false;
  for (;;)
    {
      DagNode* r = d->symbol()->ruleRewrite(d, *this);
      if (traceNeeded && traceAbort())
        return true;
      if (r == nullptr)
        {
          if (mayBecomeUnstackable && d->isUnrewritable())
            d->setUnstackable();
          return false;
        }
      madeProgress = true;
      RedexPosition& p = redexStack[currentPosition];
      p.replaceNode(r);
      // Only the nearest parent is noted. The nodes above it are copied later, once for a whole
      // group of siblings instead of once per rewrite.
      rebuildMark = p.getParentIndex();
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
      if (traceNeeded)
        {
          if (traceAbort())
            return true;
          traceAfterRule(r);
        }
      // Inside a lazy region the replacement is left unreduced.
      if (lazyRegionStart == -1)
        reduceNode(r);
      --gasLeft;
      if (rewritesLeft != -1 && --rewritesLeft == 0)
        return true;
      d = r;
      // The replacement's arguments have not been visited, so it may be flagged unstackable only
      // if it cannot have any.
      mayBecomeUnstackable = r->symbol()->getArity() == 0;
      if (gasLeft <= 0)
        return false;
    }
}

bool
RewritingContext::finishChildren()
{
  int last = currentPosition;
  int parent = redexStack[last].getParentIndex();
  currentPosition = parent;
  int first = last;
  // Siblings lie next to each other, and the root's parent index of -1 stops this walk at index 1
  // at the latest.
  while (redexStack[first - 1].getParentIndex() == parent)
    --first;
  if (rebuildMark == parent)
    {
      RedexPosition& p = redexStack[parent];
      p.replaceNode(p.getNode()->copyWithRedexReplacements(redexStack, first, last - first + 1));
      // The parent has now changed in its turn, so the copying still due moves one level up.
      rebuildMark = p.getParentIndex();
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
    }
  DagNode* d = redexStack[parent].getNode();
  bool result;
  // Nothing needs reducing here, so the arguments just visited are still the node's own, and it
  // may be flagged only if each of them is unstackable.
  if (lazyRegionStart != -1 || d->isReduced())
    {
      result = true;
      for (int i = first; i <= last; ++i)
        {
          if (!redexStack[i].getNode()->isUnstackable())
            {
              result = false;
              break;
            }
        }
    }
  else
    {
      // Reducing may put another node in place of this one, with arguments nobody has visited, so
      // only one without arguments may be flagged.
      reduceNode(d);
      result = d->symbol()->getArity() == 0;
    }
  redexStack.contractTo(first);
  return result;
}

void
RewritingContext::rebuildToRoot()
{
  int child = currentPosition;
  int parent = redexStack[child].getParentIndex();
  // Levels below rebuildMark have no replacement waiting, so the climb passes them without
  // copying.
  while (parent != rebuildMark && parent != -1)
    {
      child = parent;
      parent = redexStack[child].getParentIndex();
    }
  int length = redexStack.length();
  while (parent != -1)
    {
      int first = child;
      while (redexStack[first - 1].getParentIndex() == parent)
        --first;
      int last = child;
      // Siblings not yet visited lie above the child, so the group is widened in both directions.
      while (last + 1 < length && redexStack[last + 1].getParentIndex() == parent)
        ++last;
      RedexPosition& p = redexStack[parent];
      // The copy takes the old node's place in the stack, and the indices stay the same, so the
      // traversal can go on afterwards.
      p.replaceNode(p.getNode()->copyWithRedexReplacements(redexStack, first, last - first + 1));
      child = parent;
      parent = p.getParentIndex();
    }
  rootDag = redexStack[0].getNode();
  rebuildMark = -2;
}
