// Free dag nodes: hashing, ordering, copies and the collector protocol.
#include "theories/free/FreeDagNode.hh"

#include <cstring>

#include "core/RedexPosition.hh"
#include "foundation/Diagnostics.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
// Hashing, comparison and the eager copies recurse into arguments until
// this depth; past it the rest of the dag is walked on an explicit stack,
// which costs an allocation but no machine stack. Each traversal counts its
// own nesting, across every node class, so a theory that calls back into
// this one from the deep part finds the count still high.
constexpr int RECURSION_LIMIT = 1000;
int hashDepth = 0;
int compareDepth = 0;
int copyDepth = 0;
int clearDepth = 0;

// Mixes an argument's hash value into the node's hash value so far: a
// bijection of their exclusive or, the 64-bit form of the term hash's
// mixing, so that the hash values of nested applications (the tails of a
// list of equal elements among them) are spread rather than cycling, and
// the hashed sets of dags do not degrade on them.
inline std::uint64_t
mixHash(std::uint64_t h, std::uint64_t argumentHash)
{
  std::uint64_t x = h ^ argumentHash;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}
}  // namespace

// The word is also declared to the collector, which marks the arguments of
// free nodes itself: they own nothing else (an external array is on the
// ordinary heap, not in the collector's buckets).
const void* const FreeDagNode::virtualTableWord = [] {
  static_assert(MAX_INLINE_ARITY == DagMemory::INLINE_ARGUMENTS);
  alignas(FreeDagNode) unsigned char cell[sizeof(FreeDagNode)];
  new (reinterpret_cast<DagNode*>(cell)) FreeDagNode(nullptr, InlineArity());
  const void* word;
  std::memcpy(&word, cell, sizeof(word));
  DagMemory::declarePlainArgumentClass(word);
  return word;
}();

FreeDagNode::~FreeDagNode()
{
  // Only cells with an external array carry CALL_DTOR; the symbol may be
  // gone by the time a dead cell is swept, so the arity is not consulted.
  if (needsDestruction())
    FreeArgumentArrays::releaseLater(theoryWord(0).nodes);
}

void
FreeDagNode::destroyLive(DagNode* old)
{
  if (isFreeNode(old))
    FreeArgumentArrays::release(static_cast<FreeDagNode*>(old)->theoryWord(0).nodes, old->symbol()->getArity());
  else
    old->~DagNode();
}

DagNode**
FreeArgumentArrays::allocateFresh(int length)
{
  std::size_t words = static_cast<std::size_t>(length) + 1;
  Word* w;
  if (!POOLED || length >= NR_LISTS)
    w = static_cast<Word*>(::operator new(words * sizeof(Word)));
  else
    {
      if (static_cast<std::size_t>(chunkEnd - chunkNext) < words)
        {
          chunkNext = static_cast<Word*>(::operator new(CHUNK_WORDS * sizeof(Word)));
          chunkEnd = chunkNext + CHUNK_WORDS;
        }
      w = chunkNext;
      chunkNext += words;
    }
  w->length = static_cast<std::size_t>(length);
  return reinterpret_cast<DagNode**>(w + 1);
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
  int arity = getArity();
  if (arity != 0 && hashDepth >= RECURSION_LIMIT)
    return computeHashIteratively();
  ++hashDepth;
  std::uint64_t h = DagNode::symbol()->getHashValue();
  DagNode** args = argumentArray(arity);
  for (int i = 0; i < arity; ++i)
    h = mixHash(h, args[i]->hashValue());
  --hashDepth;
  cacheHash(h, arity);
  return h;
}

// The same hash, free nodes below without a cached hash taking a frame of
// an explicit stack each: a frame holds the hash of the arguments mixed in
// so far.
std::uint64_t
FreeDagNode::computeHashIteratively()
{
  struct Frame
  {
    FreeDagNode* node;
    int nextArgument;
    std::uint64_t hash;
  };
  Vector<Frame> stack;
  stack.append({this, 0, DagNode::symbol()->getHashValue()});
  for (;;)
    {
      int top = stack.length() - 1;
      FreeDagNode* n = stack[top].node;
      int arity = n->getArity();
      int i = stack[top].nextArgument;
      if (i < arity)
        {
          stack[top].nextArgument = i + 1;
          DagNode* a = n->argumentArray(arity)[i];
          if (isFreeNode(a) && !a->isFlagged(HASH_VALID) && a->symbol()->getArity() != 0)
            stack.append({static_cast<FreeDagNode*>(a), 0, a->symbol()->getHashValue()});
          else
            stack[top].hash = mixHash(stack[top].hash, a->hashValue());
          continue;
        }
      std::uint64_t h = stack[top].hash;
      n->cacheHash(h, arity);
      if (top == 0)
        return h;
      stack.contractTo(top);
      stack[top - 1].hash = mixHash(stack[top - 1].hash, h);
    }
}

int
FreeDagNode::compareArguments(const DagNode* other) const
{
  if (compareDepth >= RECURSION_LIMIT)
    return compareArgumentsIteratively(other);
  ++compareDepth;
  int r = compareArgumentsRecursively(other);
  --compareDepth;
  return r;
}

// Arguments before the last are compared by recursion; a chain of last
// arguments of one symbol is followed by iteration.
int
FreeDagNode::compareArgumentsRecursively(const DagNode* other) const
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

// The same order on an explicit stack of pairs of free nodes of one symbol
// whose arguments are being compared, left to right; a pair leaves the
// stack as its last arguments are reached.
int
FreeDagNode::compareArgumentsIteratively(const DagNode* other) const
{
  struct Frame
  {
    const FreeDagNode* left;
    const FreeDagNode* right;
    int nextArgument;
  };
  if (getArity() == 0)
    return 0;
  Vector<Frame> stack;
  stack.append({this, static_cast<const FreeDagNode*>(other), 0});
  while (!stack.empty())
    {
      int top = stack.length() - 1;
      Frame& f = stack[top];
      int arity = f.left->getArity();
      int i = f.nextArgument++;
      DagNode* a = f.left->argumentArray()[i];
      DagNode* b = f.right->argumentArray()[i];
      if (i == arity - 1)
        stack.contractTo(top);
      if (a == b)
        continue;
      Symbol* as = a->symbol();
      Symbol* bs = b->symbol();
      if (as != bs)
        return as->compare(bs);
      if (isFreeNode(a))
        {
          if (as->getArity() != 0)
            stack.append({static_cast<const FreeDagNode*>(a), static_cast<const FreeDagNode*>(b), 0});
          continue;
        }
      int r = a->compareArguments(b);
      if (r != 0)
        return r;
    }
  return 0;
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
  Symbol* s = DagNode::symbol();
  int arity = s->getArity();
  FreeDagNode* d = new FreeDagNode(s);
  RedexPosition::copyReplacing(argumentArray(arity), d->argumentArray(arity), arity, redexStack, first, count);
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
  // Every argument goes on the collector's stack; none is handed back.
  DagMemory::markAll(argumentArray(arity), arity);
  return nullptr;
}

DagNode*
FreeDagNode::copyEagerUnreduced()
{
  if (copyDepth >= RECURSION_LIMIT)
    return copyEagerUnreducedIteratively();
  ++copyDepth;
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
  --copyDepth;
  return d;
}

// The same copies, made before their arguments are filled in: each free
// node copied waits on an explicit stack with its copy until its arguments
// are copied in turn. The original's symbol word already forwards to the
// copy by then, so its symbol is read from the copy.
DagNode*
FreeDagNode::copyEagerUnreducedIteratively()
{
  struct Pending
  {
    FreeDagNode* original;
    FreeDagNode* copy;
  };
  FreeDagNode* result = new FreeDagNode(DagNode::symbol());
  Vector<Pending> stack;
  stack.append({this, result});
  while (!stack.empty())
    {
      Pending p = stack[stack.length() - 1];
      stack.contractTo(stack.length() - 1);
      Symbol* s = p.copy->DagNode::symbol();
      int arity = s->getArity();
      DagNode** from = p.original->argumentArray(arity);
      DagNode** to = p.copy->argumentArray(arity);
      for (int i = 0; i < arity; ++i)
        {
          DagNode* a = from[i];
          if (s->eagerArgument(i) && !a->isReduced())
            {
              if (a->isCopied())
                a = a->getForwardingPointer();
              else
                {
                  DagNode* c;
                  if (isFreeNode(a))
                    {
                      FreeDagNode* f = new FreeDagNode(a->symbol());
                      stack.append({static_cast<FreeDagNode*>(a), f});
                      c = f;
                    }
                  else
                    c = a->copyEagerUnreduced();
                  a->setForwardingPointer(c);
                  a = c;
                }
            }
          to[i] = a;
        }
    }
  return result;
}

void
FreeDagNode::clearCopyPointers()
{
  if (clearDepth >= RECURSION_LIMIT)
    {
      clearCopyPointersIteratively();
      return;
    }
  ++clearDepth;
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
  --clearDepth;
}

void
FreeDagNode::clearCopyPointersIteratively()
{
  walkArgumentsIteratively([](DagNode* a) {
    if (!a->isCopied())
      return false;
    a->restoreFromCopy();
    if (isFreeNode(a))
      return true;
    a->clearCopyPointers();
    return false;
  });
}
