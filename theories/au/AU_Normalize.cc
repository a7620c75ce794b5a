// Normalisation at the top of an array-form node: nested lists of the same
// symbol are spliced in, identities are dropped where they may vanish, a
// list left with one argument collapses to it, and, when the symbol allows
// deques, a freshly flattened list becomes a deque or the largest deque
// argument absorbs the others. The node keeps its cell throughout.
//
// Identities are removed by their positions in the flattened list, so that
// the dag normal form agrees with the term normal form: with a one-sided
// identity a nested normal list may carry the identity at the end where it
// cannot vanish inside it (first with a right identity, last with a left
// one), and once spliced into a longer list it may vanish there.
#include "theories/au/AU_DagNode.hh"

#include "foundation/Assert.hh"
#include "theories/au/AU_DequeDagNode.hh"

namespace
{
// The identity a nested normal list may carry at its edge, when that edge
// lands where the identity may vanish in the flattened list: nested list
// at position i of the n arguments.
inline bool
nestedIdentityRemovable(AU_Symbol* s, const AU_DagNode* nested, int i, int n)
{
  if (!s->hasOneSidedId())
    return false;
  if (s->hasRightId())
    return i > 0 && s->isIdentity(nested->getArgument(0));
  return i < n - 1 && s->isIdentity(nested->getArgument(nested->nrArgs() - 1));
}
}  // namespace

AU_DagNode::NormalizationResult
AU_DagNode::normalizeAtTop(bool constructionOnly)
{
  int n = nrArgs();
  if (n == 0)
    return NORMAL;
  AU_Symbol* s = symbol();
  DagNode** args = argArray();
  bool identity = s->hasIdentity();
  int largestDeque = 0;
  int dequePosition = -1;
  int expansion = 0;
  int nrRemovable = 0;
  for (int i = 0; i < n; ++i)
    {
      DagNode* d = args[i];
      if (d->symbol() == s)
        {
          AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(d);
          if (b->isDeque())
            {
              int size = static_cast<AU_DequeDagNode*>(b)->nrArgs();
              if (size > largestDeque)
                {
                  largestDeque = size;
                  dequePosition = i;
                }
            }
          else
            {
              AU_DagNode* a = static_cast<AU_DagNode*>(b);
              expansion += a->nrArgs() - 1;
              if (nestedIdentityRemovable(s, a, i, n))
                ++nrRemovable;
            }
        }
      else if (identity && s->identityAllowedAt(i, n - 1) && s->isIdentity(d))
        ++nrRemovable;
    }
  if (dequePosition >= 0)
    return mergeIntoDeque(dequePosition, nrRemovable, constructionOnly);
  if (expansion > 0)
    return flattenAndRemove(expansion, nrRemovable, constructionOnly);
  if (nrRemovable == 0)
    {
      QUIVE_ASSERT(inNormalForm());
      return NORMAL;
    }
  int kept = 0;
  for (int i = 0; i < n; ++i)
    {
      DagNode* d = args[i];
      if (!(s->identityAllowedAt(i, n - 1) && s->isIdentity(d)))
        args[kept++] = d;
    }
  if (kept > 1)
    {
      setNrArgs(kept);
      QUIVE_ASSERT(inNormalForm());
      return NORMAL;
    }
  // The survivor is the one argument kept or, when every argument was an
  // identity, the first of them.
  return collapseTo(args[0]);
}

bool
AU_DagNode::inNormalForm() const
{
  AU_Symbol* s = symbol();
  int n = nrArgs();
  if (n < 2)
    return false;
  for (int i = 0; i < n; ++i)
    {
      const DagNode* d = getArgument(i);
      if (d->symbol() == s || (s->hasIdentity() && s->identityAllowedAt(i, n - 1) && s->isIdentity(d)))
        return false;
    }
  return true;
}

AU_DagNode::NormalizationResult
AU_DagNode::collapseTo(DagNode* survivor)
{
  if (symbol()->getPermuteStrategy() != BinarySymbol::EAGER && !survivor->isReduced())
    {
      DagNode* copy = survivor->copyEagerUnreduced();
      survivor->clearCopyPointers();
      survivor = copy;
    }
  survivor->overwriteWithClone(this);
  return COLLAPSED;
}

// Flattening never collapses: a nested list keeps at least one argument and
// so does the rest of the list, since the position an identity cannot
// vanish from is never emptied.
AU_DagNode::NormalizationResult
AU_DagNode::flattenAndRemove(int expansion, int nrRemovable, bool constructionOnly)
{
  AU_Symbol* s = symbol();
  int n = nrArgs();
  int newCount = n + expansion - nrRemovable;
  DagNode** args = argArray();
  if (nrRemovable > 0)
    {
      DagNode** to = allocateArguments(newCount);
      int j = 0;
      for (int i = 0; i < n; ++i)
        {
          DagNode* d = args[i];
          if (d->symbol() == s)
            {
              AU_DagNode* a = static_cast<AU_DagNode*>(d);
              int m = a->nrArgs();
              DagNode** nested = a->argArray();
              int from = 0;
              if (nestedIdentityRemovable(s, a, i, n))
                {
                  if (s->hasRightId())
                    from = 1;
                  else
                    --m;
                }
              for (int k = from; k < m; ++k)
                to[j++] = nested[k];
            }
          else if (!(s->identityAllowedAt(i, n - 1) && s->isIdentity(d)))
            to[j++] = d;
        }
      setStorage(to, newCount, static_cast<std::size_t>(newCount) * sizeof(DagNode*));
    }
  else
    {
      // Expanded in place from the right, in new storage only when the
      // old is too small.
      if (allocatedBytes() < static_cast<std::size_t>(newCount) * sizeof(DagNode*))
        {
          DagNode** to = allocateArguments(newCount);
          for (int i = 0; i < n; ++i)
            to[i] = args[i];
          setStorage(to, newCount, static_cast<std::size_t>(newCount) * sizeof(DagNode*));
          args = to;
        }
      else
        setNrArgs(newCount);
      int w = newCount - 1;
      for (int i = n - 1; i >= 0; --i)
        {
          DagNode* d = args[i];
          if (d->symbol() == s)
            {
              AU_DagNode* a = static_cast<AU_DagNode*>(d);
              DagNode** nested = a->argArray();
              for (int k = a->nrArgs() - 1; k >= 0; --k)
                args[w--] = nested[k];
            }
          else
            args[w--] = d;
        }
    }
  QUIVE_ASSERT(inNormalForm());
  if (constructionOnly)
    return FLATTENED;
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
  if (!s->useDeque())
    return FLATTENED;
  int count = nrArgs();
  args = argArray();
  int half = count / 2;
  AU_StackNode* left = AU_StackNode::buildLeftStack(half, args + half, nullptr);
  AU_StackNode* right = AU_StackNode::buildRightStack(count - half, args + half, nullptr);
  AU_DequeDagNode::overwrite(this, s, AU_StackDeque(count, left, right));
  return DEQUED;
}

// The arguments on either side of the largest deque are pushed onto its
// near stack, nearest first; its cells are shared, never copied.
AU_DagNode::NormalizationResult
AU_DagNode::mergeIntoDeque(int dequePosition, int nrRemovable, bool constructionOnly)
{
  AU_Symbol* s = symbol();
  int n = nrArgs();
  DagNode** args = argArray();
  AU_StackDeque deque = static_cast<AU_DequeDagNode*>(args[dequePosition])->getDeque();
  int size = deque.getSize();
  AU_StackNode* left = deque.getLeft();
  AU_StackNode* right = deque.getRight();
  for (int i = dequePosition - 1; i >= 0; --i)
    {
      DagNode* d = args[i];
      if (d->symbol() == s)
        {
          AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(d);
          if (b->isDeque())
            {
              AU_StackDeque x = static_cast<AU_DequeDagNode*>(b)->getDeque();
              left = AU_StackNode::pushDeque(left, x.getSize(), x.getLeft(), x.getRight());
              size += x.getSize();
            }
          else
            {
              AU_DagNode* a = static_cast<AU_DagNode*>(b);
              int m = a->nrArgs();
              left = AU_StackNode::pushRangeLeft(m, a->argArray() + m, left);
              size += m;
            }
        }
      else if (!(nrRemovable > 0 && s->isIdentity(d)))
        {
          left = AU_StackNode::pushOne(left, d);
          ++size;
        }
    }
  for (int i = dequePosition + 1; i < n; ++i)
    {
      DagNode* d = args[i];
      if (d->symbol() == s)
        {
          AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(d);
          if (b->isDeque())
            {
              AU_StackDeque x = static_cast<AU_DequeDagNode*>(b)->getDeque();
              right = AU_StackNode::pushDeque(right, x.getSize(), x.getRight(), x.getLeft());
              size += x.getSize();
            }
          else
            {
              AU_DagNode* a = static_cast<AU_DagNode*>(b);
              right = AU_StackNode::pushRangeRight(a->nrArgs(), a->argArray(), right);
              size += a->nrArgs();
            }
        }
      else if (!(nrRemovable > 0 && s->isIdentity(d)))
        {
          right = AU_StackNode::pushOne(right, d);
          ++size;
        }
    }
  AU_DequeDagNode::overwrite(this, s, AU_StackDeque(size, left, right));
  if (!constructionOnly && DagMemory::needToCollect())
    DagMemory::collectGarbage();
  return DEQUED;
}
