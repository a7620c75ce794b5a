// Free dag nodes: hashing, ordering, copies and the collector protocol.
#include "theories/free/FreeDagNode.hh"

#include "core/RedexPosition.hh"
#include "foundation/Diagnostics.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
// Hashing recurses into arguments until this depth; past it a chain of last
// arguments is walked with an explicit list instead.
constexpr int HASH_RECURSION_LIMIT = 1000;
int hashDepth = 0;

inline std::uint64_t
mixHash(std::uint64_t h, std::uint64_t argumentHash)
{
  return (h * h) ^ (h >> 16) ^ argumentHash;
}
}  // namespace

FreeDagNode::~FreeDagNode()
{
  // Only cells with an external array carry CALL_DTOR; the symbol may be
  // gone by the time a dead cell is swept, so the arity is not consulted.
  if (needsDestruction())
    delete[] theoryWord(0).nodes;
}

RawDagArgumentIterator*
FreeDagNode::arguments()
{
  int arity = getArity();
  return arity == 0 ? nullptr : new FreeDagArgumentIterator(argumentArray(arity), arity);
}

std::uint64_t
FreeDagNode::hashValue()
{
  if (isFlagged(HASH_VALID))
    return theoryWord(2).bits;
  return computeHash();
}

std::uint64_t
FreeDagNode::computeHash()
{
  if (hashDepth >= HASH_RECURSION_LIMIT)
    return hashLongChain();
  ++hashDepth;
  int arity = getArity();
  std::uint64_t h = DagNode::symbol()->getHashValue();
  DagNode** args = argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    h = mixHash(h, args[i]->hashValue());
  --hashDepth;
  cacheHash(h, arity);
  return h;
}

// The hash of this node's arguments before the last, mixed into h, then the
// last argument's hash.
std::uint64_t
FreeDagNode::combineArgumentsFrom(std::uint64_t h, int nrArgs, std::uint64_t lastHash)
{
  DagNode** args = argumentArray(nrArgs);
  for (int i = 0; i < nrArgs - 1; ++i)
    h = mixHash(h, args[i]->hashValue());
  return mixHash(h, lastHash);
}

// Walks down the last arguments while they are free nodes without a cached
// hash, then hashes the chain from its far end back to this node.
std::uint64_t
FreeDagNode::hashLongChain()
{
  Vector<FreeDagNode*> chain;
  FreeDagNode* n = this;
  for (;;)
    {
      chain.append(n);
      int arity = n->getArity();
      if (arity == 0)
        break;
      FreeDagNode* next = dynamic_cast<FreeDagNode*>(n->argumentArray(arity)[arity - 1]);
      if (next == nullptr || next->isFlagged(HASH_VALID) || next->getArity() == 0)
        break;
      n = next;
    }
  int k = chain.length() - 1;
  FreeDagNode* bottom = chain[k];
  int arity = bottom->getArity();
  std::uint64_t h = bottom->DagNode::symbol()->getHashValue();
  if (arity > 0)
    h = bottom->combineArgumentsFrom(h, arity, bottom->argumentArray(arity)[arity - 1]->hashValue());
  bottom->cacheHash(h, arity);
  for (--k; k >= 0; --k)
    {
      FreeDagNode* m = chain[k];
      int a = m->getArity();
      h = m->combineArgumentsFrom(m->DagNode::symbol()->getHashValue(), a, h);
      m->cacheHash(h, a);
    }
  return h;
}

int
FreeDagNode::compareArguments(const DagNode* other) const
{
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  if (arity == 0)
    return 0;
  const FreeDagNode* p = this;
  const FreeDagNode* q = static_cast<const FreeDagNode*>(other);
  for (;;)
    {
      DagNode* const* pa = const_cast<FreeDagNode*>(p)->argumentArray(arity);
      DagNode* const* qa = const_cast<FreeDagNode*>(q)->argumentArray(arity);
      for (int i = 0; i < arity - 1; ++i)
        {
          DagNode* a = pa[i];
          DagNode* b = qa[i];
          if (a == b)
            continue;
          Symbol* as = a->symbol();
          Symbol* bs = b->symbol();
          if (as != bs)
            return as->compare(bs);
          int r = a->compareArguments(b);
          if (r != 0)
            return r;
        }
      DagNode* a = pa[arity - 1];
      DagNode* b = qa[arity - 1];
      if (a == b)
        return 0;
      Symbol* as = a->symbol();
      Symbol* bs = b->symbol();
      if (as != bs)
        return as->compare(bs);
      if (as != s)
        return a->compareArguments(b);
      p = static_cast<const FreeDagNode*>(a);
      q = static_cast<const FreeDagNode*>(b);
    }
}

void
FreeDagNode::overwriteWithClone(DagNode* old)
{
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  std::uint8_t marked = prepareToOverwrite(old);
  FreeDagNode* d = new (old) FreeDagNode(s);
  d->copyCloneInfo(this, marked | (arity > MAX_INLINE_ARITY ? CALL_DTOR : 0));
  DagNode** from = argumentArray(arity);
  DagNode** to = d->argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    to[i] = from[i];
}

DagNode*
FreeDagNode::makeClone()
{
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  FreeDagNode* d = new FreeDagNode(s);
  d->copyCloneInfo(this, arity > MAX_INLINE_ARITY ? CALL_DTOR : 0);
  DagNode** from = argumentArray(arity);
  DagNode** to = d->argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    to[i] = from[i];
  return d;
}

DagNode*
FreeDagNode::copyWithReplacement(int argIndex, DagNode* replacement)
{
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  FreeDagNode* d = new FreeDagNode(s);
  DagNode** from = argumentArray(arity);
  DagNode** to = d->argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    to[i] = (i == argIndex) ? replacement : from[i];
  return d;
}

// The `count` stack entries from `first` on belong to this node, in
// increasing argument order.
DagNode*
FreeDagNode::copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count)
{
  int last = first + count - 1;
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  FreeDagNode* d = new FreeDagNode(s);
  DagNode** from = argumentArray(arity);
  DagNode** to = d->argumentArray(arity);
  int next = first;
  for (int i = 0; i < arity; ++i)
    {
      if (next <= last && redexStack[next].getArgIndex() == i)
        {
          to[i] = redexStack[next].getNode();
          ++next;
        }
      else
        to[i] = from[i];
    }
  return d;
}

void
FreeDagNode::stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen)
{
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  const NatSet& frozen = s->getFrozen();
  DagNode** args = argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    {
      DagNode* a = args[i];
      if ((respectFrozen && frozen.contains(i)) || a->isUnstackable())
        continue;
      redexStack.append(RedexPosition(a, parentIndex, i, 0));
    }
}

DagNode*
FreeDagNode::markArguments()
{
  int arity = getArity();
  if (arity == 0)
    return nullptr;
  DagNode** args = argumentArray(arity);
  for (int i = 0; i < arity - 1; ++i)
    args[i]->mark();
  return args[arity - 1];
}

DagNode*
FreeDagNode::copyEagerUnreduced()
{
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  FreeDagNode* d = new FreeDagNode(s);
  DagNode** from = argumentArray(arity);
  DagNode** to = d->argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    {
      DagNode* a = from[i];
      if (s->eagerArgument(i) && !a->isReduced())
        {
          if (a->isCopied())
            a = a->getForwardingPointer();
          else
            {
              DagNode* c = a->copyEagerUnreduced();
              a->setForwardingPointer(c);
              a = c;
            }
        }
      to[i] = a;
    }
  return d;
}

void
FreeDagNode::clearCopyPointers()
{
  int arity = getArity();
  DagNode** args = argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    {
      DagNode* a = args[i];
      if (a->isCopied())
        {
          a->restoreFromCopy();
          a->clearCopyPointers();
        }
    }
}
