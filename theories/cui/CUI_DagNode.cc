// CUI dag nodes: normal form, hashing, ordering, copies and instantiation.
#include "theories/cui/CUI_DagNode.hh"

#include "core/memory/HashMixing.hh"
#include "core/RedexPosition.hh"
#include "core/Term.hh"
#include "theories/cui/CUI_Symbol.hh"

namespace
{
// The symbols are compared first, so compareArgumentsToDag is reached only for a dag with the
// term's own top symbol. Nothing is built, and neither side is changed.
inline bool
equalsTerm(const Term* term, const DagNode* dag)
{
  return term->symbol() == dag->symbol() && term->compareArgumentsToDag(dag) == 0;
}
}  // namespace

CUI_Symbol*
CUI_DagNode::symbol() const
{
  return static_cast<CUI_Symbol*>(DagNode::symbol());
}

CUI_DagNode*
CUI_DagNode::overwrite(DagNode* old, Symbol* symbol, DagNode* first, DagNode* second)
{
  // The bits to keep are taken before the placement new, which constructs the cell afresh. The two
  // arguments come in by value, so they survive even when `old` is the node they were read from.
  std::uint8_t marked = prepareToOverwrite(old);
  CUI_DagNode* d = new (old) CUI_DagNode(symbol, first, second);
  d->setFlags(marked);
  return d;
}

//
// Normal form.
//

bool
CUI_DagNode::normalizeAtTop()
{
  CUI_Symbol* s = symbol();
  DagNode* first = getArgument(0);
  DagNode* second = getArgument(1);
  // Identities are tried before the arguments are compared. With a left identity e, f(e, a) turns
  // into a, and f(e, e) turns into e by the same test. After collapseTo the cell is no longer a
  // CUI node, so each branch returns at once.
  if (const Term* identity = s->getIdentity())
    {
      if (s->leftId() && equalsTerm(identity, first))
        {
          collapseTo(1);
          return true;
        }
      if (s->rightId() && equalsTerm(identity, second))
        {
          collapseTo(0);
          return true;
        }
    }
  if ((s->getAxioms() & (CUI_Symbol::COMMUTATIVE | CUI_Symbol::IDEMPOTENT)) == 0)
    return false;
  // One comparison serves both axioms: zero means equal arguments for idem, positive means the
  // wrong order for comm. If a sorts before b, f(b, a) gives r > 0 and becomes f(a, b); it is
  // still a CUI node, so the result is false.
  int r = first->compare(second);
  if (r == 0 && s->idem())
    {
      collapseTo(0);
      return true;
    }
  if (r > 0 && s->comm())
    {
      theoryWord(0).node = second;
      theoryWord(1).node = first;
      // hashValue mixes argument 0 before argument 1, so a hash cached for the old order is stale
      // after the swap.
      clearFlags(HASH_VALID);
    }
  return false;
}

// A copy made for a lazy position has the sort of the argument it copies.
void
CUI_DagNode::collapseTo(int position)
{
  DagNode* survivor = getArgument(position);
  if (!symbol()->eagerArgument(position) && !survivor->isReduced())
    {
      DagNode* copy = survivor->makeReducibleCopy();
      copy->setSortIndex(survivor->getSortIndex());
      survivor = copy;
    }
  // The call is dispatched on the survivor, so the cell takes the form of the survivor's own
  // theory. Nothing of this node may be read afterwards.
  survivor->overwriteWithClone(this);
}

//
// Structure.
//

RawDagArgumentIterator*
CUI_DagNode::arguments()
{
  return new CUI_DagArgumentIterator(argumentArray(), 2);
}

namespace
{
// The nodes of second-argument chains whose hashes are being computed; a
// computation started meanwhile works above the entries of the one that
// started it.
Vector<CUI_DagNode*> hashChain;
}  // namespace

// A chain of second arguments of one symbol (the normal form of a
// commutative operator puts a nested application second) is hashed from its
// far end, on an explicit stack rather than by recursion.
std::uint64_t
CUI_DagNode::hashValue()
{
  if (isFlagged(HASH_VALID))
    return theoryWord(2).bits;
  int base = hashChain.length();
  Symbol* s = DagNode::symbol();
  for (CUI_DagNode* d = this;;)
    {
      hashChain.append(d);
      DagNode* next = d->getArgument(1);
      // A link whose hash is already valid ends the walk, so a shared tail is not hashed twice.
      if (next->symbol() != s || next->isFlagged(HASH_VALID))
        break;
      d = static_cast<CUI_DagNode*>(next);
    }
  std::uint64_t symbolHash = s->getHashValue();
  std::uint64_t h = 0;
  // For f(a, f(b, c)) the outer node is pushed first and the inner one hashed first, so the outer
  // node's call on its second argument finds a cached value and does not recurse. The last turn
  // handles `this`, which leaves its hash in h.
  for (int i = hashChain.length() - 1; i >= base; --i)
    {
      // Fetched by index on each turn, because hashing an argument may append to hashChain and
      // move its storage.
      CUI_DagNode* d = hashChain[i];
      h = mixHash64(symbolHash ^ d->getArgument(0)->hashValue());
      h = mixHash64(h ^ d->getArgument(1)->hashValue());
      d->theoryWord(2).bits = h;
      d->setFlags(HASH_VALID);
    }
  hashChain.contractTo(base);
  return h;
}

// Chains of second arguments of one symbol are followed by iteration.
int
CUI_DagNode::compareArguments(const DagNode* other) const
{
  Symbol* s = DagNode::symbol();
  const CUI_DagNode* p = this;
  const CUI_DagNode* q = static_cast<const CUI_DagNode*>(other);
  for (;;)
    {
      // The order is lexicographic, and `other` must have the same top symbol for the cast to
      // hold. Comparing f(a, f(b, c)) with f(a, f(b, d)) passes a, steps down, passes b, and is
      // decided by the symbols of c and d.
      int r = p->getArgument(0)->compare(q->getArgument(0));
      if (r != 0)
        return r;
      DagNode* x = p->getArgument(1);
      DagNode* y = q->getArgument(1);
      // A shared tail is equal to itself, so it need not be walked.
      if (x == y)
        return 0;
      Symbol* xs = x->symbol();
      if (xs != y->symbol())
        return xs->compare(y->symbol());
      if (xs != s)
        return x->compareArguments(y);
      p = static_cast<const CUI_DagNode*>(x);
      q = static_cast<const CUI_DagNode*>(y);
    }
}

void
CUI_DagNode::overwriteWithClone(DagNode* old)
{
  // Everything needed is read out before overwrite, since `old` may be this very cell.
  DagNode* first = getArgument(0);
  DagNode* second = getArgument(1);
  const DagNode* original = this;
  std::uint8_t flags = getFlags();
  int sort = getSortIndex();
  CUI_DagNode* d = overwrite(old, DagNode::symbol(), first, second);
  // After a self-overwrite the original's flags and sort are gone, so the saved values are put
  // back. Otherwise the original is intact and can be read directly.
  if (original == old)
    {
      d->setFlags(flags & CLONE_FLAGS);
      d->setSortIndex(sort);
    }
  else
    d->copyCloneInfo(original, d->getFlags());
}

DagNode*
CUI_DagNode::makeClone()
{
  CUI_DagNode* d = new CUI_DagNode(DagNode::symbol(), getArgument(0), getArgument(1));
  d->copyCloneInfo(this);
  return d;
}

DagNode*
CUI_DagNode::copyWithReplacement(int argIndex, DagNode* replacement)
{
  // The other argument is shared, and this node stays unchanged. The result is left unnormalised
  // even if the replacement upsets the argument order.
  return argIndex == 0 ? new CUI_DagNode(DagNode::symbol(), replacement, getArgument(1))
                       : new CUI_DagNode(DagNode::symbol(), getArgument(0), replacement);
}

DagNode*
CUI_DagNode::copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count)
{
  const RedexPosition& p = redexStack[first];
  // stackArguments may have left out one position, so a single entry's own index says which
  // argument it replaces. Two entries stand in the order 0, 1 and replace both.
  if (count == 1)
    return copyWithReplacement(p.getArgIndex(), p.getNode());
  return new CUI_DagNode(DagNode::symbol(), p.getNode(), redexStack[first + 1].getNode());
}

// Under a commutative operator two equal arguments are one position.
void
CUI_DagNode::stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen)
{
  CUI_Symbol* s = symbol();
  const NatSet& frozen = s->getFrozen();
  DagNode* first = getArgument(0);
  DagNode* second = getArgument(1);
  if (!(respectFrozen && frozen.contains(0)) && !first->isUnstackable())
    redexStack.append(RedexPosition(first, parentIndex, 0, 0));
  if (!(respectFrozen && frozen.contains(1)) && !second->isUnstackable() && !(s->comm() && second->equal(first)))
    redexStack.append(RedexPosition(second, parentIndex, 1, 0));
}

DagNode*
CUI_DagNode::markArguments()
{
  // Only the first argument is marked by a call; the second is handed back to the caller, so a
  // long chain of second arguments does not deepen the stack here.
  getArgument(0)->mark();
  return getArgument(1);
}

DagNode*
CUI_DagNode::copyEagerUnreduced()
{
  CUI_Symbol* s = symbol();
  DagNode* copies[2];
  for (int i = 0; i < 2; ++i)
    {
      DagNode* a = getArgument(i);
      // Lazy arguments and reduced ones are shared with the original; only an eager, unreduced
      // argument is copied.
      copies[i] = (s->eagerArgument(i) && !a->isReduced()) ? a->forwardedCopy() : a;
    }
  return new CUI_DagNode(s, copies[0], copies[1]);
}

void
CUI_DagNode::clearCopyPointers()
{
  for (int i = 0; i < 2; ++i)
    {
      DagNode* a = getArgument(i);
      // An argument that was not copied is passed over with everything below it. A copied one is
      // restored before its own arguments are visited.
      if (a->isCopied())
        {
          a->restoreFromCopy();
          a->clearCopyPointers();
        }
    }
}

void
CUI_DagNode::insertVariables(NatSet& occurs)
{
  for (int i = 0; i < 2; ++i)
    {
      DagNode* a = getArgument(i);
      if (!a->isGround())
        a->insertVariables(occurs);
    }
}

//
// Instantiation.
//

DagNode*
CUI_DagNode::instanceOver(DagNode* first, DagNode* second) const
{
  CUI_DagNode* d = new CUI_DagNode(DagNode::symbol(), first, second);
  // The order of the tests matters: after a collapse d has no CUI arguments to read, and it
  // already carries the survivor's flags and sort. The arguments are read again from d because
  // normalising may have swapped them.
  if (!d->normalizeAtTop() && d->getArgument(0)->isGround() && d->getArgument(1)->isGround())
    {
      DagNode::symbol()->computeBaseSort(d);
      d->setGround();
    }
  return d;
}

DagNode*
CUI_DagNode::instantiate(const Substitution& substitution)
{
  DagNode* first = getArgument(0);
  DagNode* second = getArgument(1);
  DagNode* n0 = first->isGround() ? nullptr : first->instantiate(substitution);
  DagNode* n1 = second->isGround() ? nullptr : second->instantiate(substitution);
  // Null tells the caller that nothing changed, so the existing node can be shared.
  if (n0 == nullptr && n1 == nullptr)
    return nullptr;
  return instanceOver(n0 != nullptr ? n0 : first, n1 != nullptr ? n1 : second);
}

DagNode*
CUI_DagNode::instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies)
{
  CUI_Symbol* s = symbol();
  DagNode* args[2];
  bool changed = false;
  for (int i = 0; i < 2; ++i)
    {
      DagNode* a = getArgument(i);
      DagNode* n = nullptr;
      // Only eager positions may use the eager copies; a lazy one is instantiated without them.
      if (!a->isGround())
        n = s->eagerArgument(i) ? a->instantiateWithEagerCopies(substitution, eagerCopies) : a->instantiate(substitution);
      if (n != nullptr)
        changed = true;
      args[i] = n != nullptr ? n : a;
    }
  return changed ? instanceOver(args[0], args[1]) : nullptr;
}

DagNode*
CUI_DagNode::instantiateWithReplacement(const Substitution& substitution,
                                        const Vector<DagNode*>* eagerCopies,
                                        int argIndex,
                                        DagNode* replacement)
{
  int other = argIndex == 0 ? 1 : 0;
  DagNode* o = getArgument(other);
  if (!o->isGround())
    {
      // Without eager copies, or at a lazy position, the plain instantiation is used. The
      // replacement goes in as given, and the new node is not normalised.
      DagNode* n = (eagerCopies != nullptr && symbol()->eagerArgument(other))
        ? o->instantiateWithEagerCopies(substitution, *eagerCopies)
        : o->instantiate(substitution);
      if (n != nullptr)
        o = n;
    }
  return argIndex == 0 ? new CUI_DagNode(DagNode::symbol(), replacement, o)
                       : new CUI_DagNode(DagNode::symbol(), o, replacement);
}
