// Array-form nodes: hashing and order, clones and copies, redex stacking,
// variables and instantiation, extension, the collector protocol and the
// subject operations of the matcher.
#include "theories/au/AU_DagNode.hh"

#include <climits>

#include "core/memory/HashMixing.hh"
#include "core/unification/PendingUnificationStack.hh"
#include "core/RedexPosition.hh"
#include "core/Substitution.hh"
#include "core/unification/TheorySolvedForm.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "theories/au/AU_DequeDagNode.hh"
#include "theories/au/AU_ExtensionInfo.hh"
#include "theories/au/AU_Subproblem.hh"

// Implements lists held as one flat argument array, in which neighbouring arguments are all that
// matters and positions have no fixed meaning. Operations that can disturb the list build a new
// node or reset its form, leaving normalisation to a later step, while clones keep form and sort
// information. The matcher walks a subject with consumeForward and consumeBackward from its two
// ends, checks fixed runs with accountsExactly, and cuts out values with makeSegment and
// makeNormalRun. Deque arguments are brought to array form first. The collector moves the argument
// storage, so array pointers must not be held across a collection.
AU_DagNode*
AU_DagNode::toArrayForm(DagNode* d)
{
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(d);
  if (b->isDeque())
    return AU_DequeDagNode::convertDequeToArray(static_cast<AU_DequeDagNode*>(b));
  return static_cast<AU_DagNode*>(b);
}

RawDagArgumentIterator*
AU_DagNode::arguments()
{
  return new AU_DagArgumentIterator(this);
}

std::uint64_t
AU_DagNode::hashValue()
{
  std::uint64_t h = symbol()->getHashValue();
  int n = nrArgs();
  DagNode** args = argArray();
  // Each step mixes in the hash so far, so the result depends on argument order, as it must for an
  // operator that is not commutative.
  for (int i = 0; i < n; ++i)
    h = mixHash64(h ^ args[i]->hashValue());
  return h;
}

int
AU_DagNode::compareArguments(const DagNode* other) const
{
  const AU_BaseDagNode* o = static_cast<const AU_BaseDagNode*>(other);
  // The deque form knows how to compare itself with an array, so the question is turned round and
  // the sign of the answer flipped.
  if (o->isDeque())
    return -o->compareArguments(this);
  const AU_DagNode* a = static_cast<const AU_DagNode*>(o);
  int n = nrArgs();
  // Length decides before content: a list of 2 arguments precedes any list of 3, whatever they
  // contain.
  int r = n - a->nrArgs();
  if (r != 0)
    return r;
  DagNode* const* p = argArray();
  DagNode* const* q = a->argArray();
  for (int i = 0; i < n; ++i)
    {
      const DagNode* x = p[i];
      const DagNode* y = q[i];
      // Shared arguments are equal without a descent, which keeps comparisons of lists with common
      // parts cheap.
      if (x == y)
        continue;
      Symbol* xs = x->symbol();
      Symbol* ys = y->symbol();
      if (xs != ys)
        return xs->compare(ys);
      r = x->compareArguments(y);
      if (r != 0)
        return r;
    }
  return 0;
}

void
AU_DagNode::overwriteWithClone(DagNode* old)
{
  int n = nrArgs();
  // This must come before the placement new, which destroys what the old cell held; the mark it
  // returns is handed on to the rebuilt node.
  std::uint8_t marked = prepareToOverwrite(old);
  AU_DagNode* d = new (old) AU_DagNode(symbol(), n);
  d->copyCloneInfo(this, marked);
  d->setTheoryByte(getTheoryByte());
  DagNode** from = argArray();
  DagNode** to = d->argArray();
  for (int i = 0; i < n; ++i)
    to[i] = from[i];
}

DagNode*
AU_DagNode::makeClone()
{
  int n = nrArgs();
  AU_DagNode* d = new AU_DagNode(symbol(), n);
  d->copyCloneInfo(this);
  // The form goes along with the clone, so a list known to be normal is not normalised again.
  d->setTheoryByte(getTheoryByte());
  DagNode** from = argArray();
  DagNode** to = d->argArray();
  for (int i = 0; i < n; ++i)
    to[i] = from[i];
  return d;
}

DagNode*
AU_DagNode::copyWithReplacement(int argIndex, DagNode* replacement)
{
  int n = nrArgs();
  // Unlike makeClone, no sort or form is carried over, because the replacement may change the
  // sort, or be an identity or a nested list.
  AU_DagNode* d = new AU_DagNode(symbol(), n);
  DagNode** from = argArray();
  DagNode** to = d->argArray();
  for (int i = 0; i < n; ++i)
    to[i] = (i == argIndex) ? replacement : from[i];
  return d;
}

// The `count` stack entries from `first` on belong to this node, in
// increasing argument order.
DagNode*
AU_DagNode::copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count)
{
  int n = nrArgs();
  AU_DagNode* d = new AU_DagNode(symbol(), n);
  RedexPosition::copyReplacing(argArray(), d->argArray(), n, redexStack, first, count);
  return d;
}

void
AU_DagNode::stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen)
{
  // Flat positions do not correspond to the operator's two argument places, so any frozen place
  // closes the whole list.
  if (respectFrozen && !symbol()->getFrozen().empty())
    return;
  int n = nrArgs();
  DagNode** args = argArray();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = args[i];
      if (!a->isUnstackable())
        redexStack.append(RedexPosition(a, parentIndex, i, 0));
    }
}

// Only operators without identity have a unifier; with one, a non-ground
// list is refused as the base theory refuses it. An argument already
// ground with its sort known is not visited again.
int
AU_DagNode::computeGroundSubtermSorts()
{
  if (symbol()->hasIdentity())
    return DagNode::computeGroundSubtermSorts();
  return computeGroundSortsOfArguments(nrArgs(), [this](int i) { return getArgument(i); });
}

// Every equation of the theory waits for AU_UnificationSubproblem2; a
// ground list meets only variables here, and binding one to it is the
// whole answer.
bool
AU_DagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (symbol()->hasIdentity() || isGround())
    return DagNode::computeTheorySolvedForm(other, solution, pending);
  return queueTheoryEquation(this, other, solution, pending);
}

void
AU_DagNode::insertVariables(NatSet& occurs)
{
  int n = nrArgs();
  DagNode** args = argArray();
  for (int i = 0; i < n; ++i)
    {
      if (!args[i]->isGround())
        args[i]->insertVariables(occurs);
    }
}

bool
AU_DagNode::argumentsGround() const
{
  int n = nrArgs();
  DagNode* const* args = argArray();
  for (int i = 0; i < n; ++i)
    {
      // Only the arguments' own ground flags are read; nothing is descended into, so the flags
      // must already be set.
      if (!args[i]->isGround())
        return false;
    }
  return true;
}

// A new node only when some argument changes; it is normalised in
// construction-only mode, and sorted and flagged ground when all its
// arguments are ground and it did not collapse.
template<class Instantiator>
DagNode*
AU_DagNode::instantiateArguments(Instantiator instantiateOne)
{
  int n = nrArgs();
  DagNode** args = argArray();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = args[i];
      if (a->isGround())
        continue;
      DagNode* first = instantiateOne(a);
      // A null result means the argument is unchanged. If that holds for all of them, no node is
      // built and null is returned in turn.
      if (first == nullptr)
        continue;
      AU_DagNode* d = new AU_DagNode(symbol(), n);
      DagNode** to = d->argArray();
      // The pointer is fetched again after the instantiation and the allocation instead of relying
      // on the one taken at the start.
      args = argArray();
      // Arguments before i were found unchanged and are shared. For cat(a, X, Y) with X changed, i
      // is 1: a is copied, X's instance is stored, and only Y is still to be examined.
      for (int j = 0; j < i; ++j)
        to[j] = args[j];
      to[i] = first;
      for (int j = i + 1; j < n; ++j)
        {
          DagNode* b = args[j];
          if (!b->isGround())
            {
              if (DagNode* c = instantiateOne(b))
                b = c;
            }
          to[j] = b;
        }
      // Groundness is read before normalisation, which may rearrange the arguments or collapse the
      // node into something else.
      bool ground = d->argumentsGround();
      if (d->normalizeAtTop(true) != COLLAPSED && ground)
        {
          symbol()->computeBaseSort(d);
          d->setGround();
        }
      return d;
    }
  return nullptr;
}

DagNode*
AU_DagNode::instantiate(const Substitution& substitution)
{
  return instantiateArguments([&substitution](DagNode* a) { return a->instantiate(substitution); });
}

DagNode*
AU_DagNode::instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies)
{
  // Eager copies apply only if the operator evaluates its arguments eagerly; under any other
  // strategy the arguments count as lazy positions and take the plain instances.
  if (symbol()->getPermuteStrategy() == BinarySymbol::EAGER)
    return instantiateArguments([&](DagNode* a) { return a->instantiateWithEagerCopies(substitution, eagerCopies); });
  return instantiate(substitution);
}

bool
AU_DagNode::indexVariables(NarrowingVariableInfo& indices, int baseIndex)
{
  DagNode** args = argArray();
  return indexVariablesOfArguments(
    nrArgs(),
    [args](int i) { return args[i]; },
    indices,
    baseIndex);
}

// Without eager copies every argument is instantiated as in a lazy
// position.
DagNode*
AU_DagNode::instantiateWithReplacement(const Substitution& substitution,
                                       const Vector<DagNode*>* eagerCopies,
                                       int argIndex,
                                       DagNode* replacement)
{
  int n = nrArgs();
  bool eager = eagerCopies != nullptr && symbol()->getPermuteStrategy() == BinarySymbol::EAGER;
  AU_DagNode* d = new AU_DagNode(symbol(), n);
  DagNode** args = argArray();
  DagNode** to = d->argArray();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = args[i];
      if (i == argIndex)
        a = replacement;
      else if (!a->isGround())
        {
          DagNode* instance = eager ? a->instantiateWithEagerCopies(substitution, *eagerCopies) : a->instantiate(substitution);
          if (instance != nullptr)
            a = instance;
        }
      to[i] = a;
    }
  // The new list is returned without being normalised or sorted, unlike the result of instantiate.
  return d;
}

bool
AU_DagNode::matchVariableWithExtension(int index,
                                       const Sort* sort,
                                       Substitution& /* solution */,
                                       Subproblem*& returnedSubproblem,
                                       ExtensionInfo* extensionInfo)
{
  AU_ExtensionInfo* e = static_cast<AU_ExtensionInfo*>(extensionInfo);
  AU_Subproblem* subproblem = new AU_Subproblem(this, 0, nrArgs() - 1, 1, e);
  // The smallest size is 1 with a one-sided identity, because a single argument can then be paired
  // with the identity to form a proper list, as makeSegment does. Otherwise at least 2 arguments
  // are needed.
  subproblem->addTopVariable(0, index, symbol()->hasOneSidedId() ? 1 : 2, INT_MAX, sort);
  subproblem->complete();
  returnedSubproblem = subproblem;
  // Which run the variable takes is settled only when the subproblem is solved, so the extension
  // is not filled yet.
  extensionInfo->setFilledByMatch(false);
  return true;
}

// An identity or a list of this symbol put in may leave the list
// unnormalised, so it is then no longer known to be normal.
void
AU_DagNode::partialReplace(DagNode* replacement, ExtensionInfo* extensionInfo)
{
  AU_ExtensionInfo* e = static_cast<AU_ExtensionInfo*>(extensionInfo);
  int first = e->getFirst();
  int last = e->getLast();
  int n = nrArgs();
  DagNode** args = argArray();
  // The replacement takes the first matched slot and the tail closes up behind it, in place. With
  // 5 arguments and a match from 1 to 3, slot 1 is replaced, argument 4 moves to slot 2 and the
  // new length is 3.
  args[first] = replacement;
  int to = first + 1;
  for (int i = last + 1; i < n; ++i)
    args[to++] = args[i];
  setNrArgs(to);
  setSortIndex(Sort::SORT_UNKNOWN);
  if (isNormalArray() &&
      (replacement->symbol() == symbol() || !replacement->isReduced() || symbol()->isIdentity(replacement)))
    setForm(ARRAY_FRESH);
}

DagNode*
AU_DagNode::partialConstruct(DagNode* replacement, ExtensionInfo* extensionInfo)
{
  AU_ExtensionInfo* e = static_cast<AU_ExtensionInfo*>(extensionInfo);
  int first = e->getFirst();
  int last = e->getLast();
  int n = nrArgs();
  // The size is the untouched prefix, one slot for the replacement, and the untouched suffix. With
  // 5 arguments and a match from 1 to 3 that is 1 + 1 + 1 = 3.
  AU_DagNode* d = new AU_DagNode(symbol(), first + 1 + (n - last - 1));
  DagNode** args = argArray();
  DagNode** to = d->argArray();
  for (int i = 0; i < first; ++i)
    *to++ = args[i];
  *to++ = replacement;
  for (int i = last + 1; i < n; ++i)
    *to++ = args[i];
  return d;
}

ExtensionInfo*
AU_DagNode::makeExtensionInfo()
{
  return new AU_ExtensionInfo(this);
}

// The storage is copied into the new buckets. A list of this symbol among
// the arguments (an unnormalised node) is handed back for the collector to
// mark by iteration, so that long chains of unflattened nodes need no deep
// recursion.
DagNode*
AU_DagNode::markArguments()
{
  int n = nrArgs();
  // The old array must be read before setStorage redirects the node to the new one.
  DagNode** from = argArray();
  DagNode** to = allocateArguments(n);
  setStorage(to, n, static_cast<std::size_t>(n) * sizeof(DagNode*));
  Symbol* s = DagNode::symbol();
  DagNode* keptAside = nullptr;
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = from[i];
      to[i] = a;
      // Only the first nested list can be handed back; further ones are marked by an ordinary
      // recursive call.
      if (keptAside == nullptr && a->symbol() == s)
        keptAside = a;
      else
        a->mark();
    }
  return keptAside;
}

DagNode*
AU_DagNode::copyEagerUnreduced()
{
  int n = nrArgs();
  AU_DagNode* d = new AU_DagNode(symbol(), n);
  DagNode** from = argArray();
  DagNode** to = d->argArray();
  // Without the eager strategy the arguments are shared, not copied, even when they are unreduced.
  if (symbol()->getPermuteStrategy() != BinarySymbol::EAGER)
    {
      for (int i = 0; i < n; ++i)
        to[i] = from[i];
      return d;
    }
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = from[i];
      // A reduced argument will not be rewritten in place, so it can be shared; an unreduced one
      // is copied through its forwarding pointer, which clearCopyPointers later removes.
      to[i] = a->isReduced() ? a : a->forwardedCopy();
    }
  return d;
}

void
AU_DagNode::clearCopyPointers()
{
  int n = nrArgs();
  DagNode** args = argArray();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = args[i];
      // The walk stops at arguments that were not copied, and a copied node is restored before its
      // own arguments are visited.
      if (a->isCopied())
        {
          a->restoreFromCopy();
          a->clearCopyPointers();
        }
    }
}

//
// Subject operations for the matcher.
//

bool
AU_DagNode::consumeForward(DagNode* d, int& position, int limit)
{
  // Position is the first unconsumed index and limit the last one that may be used. Work is done
  // on the copy p, so a failed call leaves position as it was.
  AU_Symbol* s = symbol();
  int p = position;
  int last = nrArgs() - 1;
  if (d->symbol() == s)
    {
      AU_DagNode* a = toArrayForm(d);
      int e = a->nrArgs() - 1;
      int skip = 0;
      if (s->hasRightId())
        {
          // With only a right identity, an identity at the front of d vanishes against the
          // argument to its left. For subject cat(a, b) at position 1 and d = cat(1, b), where 1
          // is the identity, skip is 1, b is compared with b, and position becomes 2.
          if (p > 0 && !s->hasLeftId() && s->isIdentity(a->getArgument(0)))
            skip = 1;
        }
      else if (s->hasLeftId() && last >= p + e)
        {
          if (s->isIdentity(a->getArgument(e)))
            --e;
        }
      // The elements skip to e of d would end at index p + e - skip, which must not pass the
      // limit.
      if (limit < p + e - skip)
        return false;
      if (e < skip)
        return true;
      DagNode** args = argArray();
      DagNode** values = a->argArray();
      for (int i = skip; i <= e; ++i, ++p)
        {
          if (!args[p]->equal(values[i]))
            return false;
        }
      position = p;
      return true;
    }
  // An identity takes no room, so it is accepted before the limit is tested and position stays
  // put. It needs a neighbour to vanish against: one on its left for a right identity, one on its
  // right for a left identity.
  if (((p > 0 && s->hasRightId()) || (p <= last && s->hasLeftId())) && s->isIdentity(d))
    return true;
  if (limit < p)
    return false;
  if (!getArgument(p)->equal(d))
    return false;
  position = p + 1;
  return true;
}

bool
AU_DagNode::consumeBackward(DagNode* d, int& position, int limit)
{
  // Here position is the last unconsumed index and limit the lowest one that may be used;
  // otherwise this mirrors consumeForward.
  AU_Symbol* s = symbol();
  int p = position;
  int last = nrArgs() - 1;
  if (d->symbol() == s)
    {
      AU_DagNode* a = toArrayForm(d);
      int e = a->nrArgs() - 1;
      int skip = 0;
      if (s->hasRightId())
        {
          // The identity at the front of d needs an argument before the run. With d = cat(1, b)
          // and p = 1, e is 1 and p - e is 0, so index 0 is there to absorb it.
          if (!s->hasLeftId() && p - e >= 0 && s->isIdentity(a->getArgument(0)))
            skip = 1;
        }
      else if (s->hasLeftId() && p < last)
        {
          if (s->isIdentity(a->getArgument(e)))
            --e;
        }
      // The run would reach down to index p - e + skip, which must not fall below the limit.
      if (p - e + skip < limit)
        return false;
      if (e < skip)
        return true;
      DagNode** args = argArray();
      DagNode** values = a->argArray();
      for (int i = e; i >= skip; --i, --p)
        {
          if (!args[p]->equal(values[i]))
            return false;
        }
      position = p;
      return true;
    }
  // The argument at p is the left neighbour and the one at p + 1 the right neighbour, so the
  // bounds differ from those of consumeForward.
  if (((p >= 0 && s->hasRightId()) || (p < last && s->hasLeftId())) && s->isIdentity(d))
    return true;
  if (p < limit)
    return false;
  if (!getArgument(p)->equal(d))
    return false;
  position = p - 1;
  return true;
}

bool
AU_DagNode::accountsExactly(DagNode* d, int first, int length)
{
  AU_Symbol* s = symbol();
  int last = nrArgs() - 1;
  DagNode** args = argArray() + first;
  if (d->symbol() != s)
    {
      if (length == 1)
        return args[0]->equal(d);
      // An empty run stands for the identity only where a neighbour lets it vanish: an argument
      // before first, or one at first itself.
      return length == 0 && s->isIdentity(d) && ((first > 0 && s->hasRightId()) || (first <= last && s->hasLeftId()));
    }
  AU_DagNode* a = toArrayForm(d);
  int m = a->nrArgs();
  DagNode** values = a->argArray();
  int skip = 0;
  // d may be one element longer than the run only if that element is a one-sided identity. With
  // cat(1, b) against a run of length 1 holding b, m is 2, the identity is checked separately and
  // skip makes the loop start at b.
  if (length == m - 1 && s->hasOneSidedId())
    {
      // The identity at d's edge must vanish against an argument outside
      // the run.
      if (s->hasRightId())
        {
          if (!(first > 0 && s->isIdentity(values[0])))
            return false;
          skip = 1;
        }
      else if (!(first + length - 1 < last && s->isIdentity(values[m - 1])))
        return false;
    }
  else if (length != m)
    return false;
  for (int i = 0; i < length; ++i)
    {
      if (!args[i]->equal(values[i + skip]))
        return false;
    }
  return true;
}

DagNode*
AU_DagNode::makeSegment(int first, int count, bool extraIdentity)
{
  int n = count + (extraIdentity ? 1 : 0);
  // A single argument is returned as it is, because a list node needs at least two; so the run
  // must hold at least one argument.
  if (n == 1)
    return getArgument(first);
  AU_Symbol* s = symbol();
  AU_DagNode* d = new AU_DagNode(s, n);
  DagNode** to = d->argArray();
  DagNode** from = argArray() + first;
  if (extraIdentity)
    {
      DagNode* id = s->getIdentityDag();
      // The identity goes on the side where it does not vanish: a left identity at the end, as in
      // cat(b, 1), a right identity at the front, as in cat(1, b). Advancing to past the front
      // slot lets one loop fill both layouts.
      if (s->hasLeftId())
        to[count] = id;
      else
        {
          to[0] = id;
          ++to;
        }
    }
  for (int i = 0; i < count; ++i)
    to[i] = from[i];
  return d;
}

AU_DagNode*
AU_DagNode::makeNormalRun(int first, int count)
{
  AU_DagNode* d = new AU_DagNode(symbol(), count);
  DagNode** to = d->argArray();
  DagNode** from = argArray() + first;
  for (int i = 0; i < count; ++i)
    to[i] = from[i];
  // A run of a normalised list is itself normalised, so this list must be in normal form and count
  // at least 2; neither is checked here.
  d->setForm(ARRAY_NORMAL);
  return d;
}
