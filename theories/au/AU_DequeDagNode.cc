// Deque-form nodes: hashing and order over the elements in place, clones,
// redex stacking, marking, and conversion to the array form for everything
// that needs random access or may meet variables.
#include "theories/au/AU_DequeDagNode.hh"

#include "core/memory/HashMixing.hh"
#include "core/RedexPosition.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_Symbol.hh"

// Walks over the list from left to right use a cursor on the deque value, while work that needs
// random access or may meet variables goes through asArray, which rebuilds this very cell as an
// array node and forwards the call. Pointers to the cell stay valid across that change, but its
// class and theory words do not. Cloning copies only the deque value, and marking follows its two
// stacks.
AU_DagNode*
AU_DequeDagNode::convertDequeToArray(AU_DequeDagNode* node)
{
  // All that is needed later is read into locals first: the overwrite reuses this cell, and theory
  // word 0 turns from the size into the argument storage.
  AU_Symbol* s = node->symbol();
  AU_StackDeque deque = node->getDeque();
  int sortIndex = node->getSortIndex();
  bool reduced = node->isReduced();
  int size = deque.getSize();
  AU_DagNode* d = AU_DagNode::overwrite(node, s, size);
  deque.toArray(d->argArray());
  // The rebuilt node starts with its sort unknown, but the list is the same, so the old sort and
  // REDUCED still hold.
  d->setSortIndex(sortIndex);
  if (reduced)
    d->setReduced();
  return d;
}

// Once this returns, `this` is no longer a deque node, so callers go on with the returned pointer
// alone.
AU_DagNode*
AU_DequeDagNode::asArray()
{
  return convertDequeToArray(this);
}

RawDagArgumentIterator*
AU_DequeDagNode::arguments()
{
  return new AU_DequeDagArgumentIterator(getDeque());
}

std::uint64_t
AU_DequeDagNode::hashValue()
{
  std::uint64_t h = symbol()->getHashValue();
  // Each step mixes in the hash so far, so order counts: for a, b it is mix(mix(s ^ h(a)) ^ h(b)).
  // How the elements are split between the two stacks has no effect.
  for (AU_DequeCursor c(getDeque()); c.valid(); c.next())
    h = mixHash64(h ^ c.getDagNode()->hashValue());
  return h;
}

namespace
{
// The order of two arguments met at the same place in two lists.
inline int
compareElements(const DagNode* a, const DagNode* b)
{
  if (a == b)
    return 0;
  Symbol* as = a->symbol();
  Symbol* bs = b->symbol();
  // compareArguments expects equal symbols, so differing ones are ordered by symbol alone.
  return as == bs ? a->compareArguments(b) : as->compare(bs);
}
}  // namespace

// Shorter lists come first, whatever they hold: sizes 3 and 5 give -2 with no element compared.
// `other` must have this node's symbol, as it is cast unchecked.
int
AU_DequeDagNode::compareArguments(const DagNode* other) const
{
  int size = nrArgs();
  const AU_BaseDagNode* o = static_cast<const AU_BaseDagNode*>(other);
  if (o->isDeque())
    {
      const AU_DequeDagNode* d = static_cast<const AU_DequeDagNode*>(o);
      int r = size - d->nrArgs();
      if (r != 0)
        return r;
      AU_DequeCursor j(d->getDeque());
      // Only i is tested, since equal sizes make both cursors end together.
      for (AU_DequeCursor i(getDeque()); i.valid(); i.next(), j.next())
        {
          r = compareElements(i.getDagNode(), j.getDagNode());
          if (r != 0)
            return r;
        }
      return 0;
    }
  const AU_DagNode* a = static_cast<const AU_DagNode*>(o);
  int r = size - a->nrArgs();
  if (r != 0)
    return r;
  DagNode* const* args = a->argArray();
  for (AU_DequeCursor i(getDeque()); i.valid(); i.next(), ++args)
    {
      r = compareElements(i.getDagNode(), *args);
      if (r != 0)
        return r;
    }
  return 0;
}

void
AU_DequeDagNode::overwriteWithClone(DagNode* old)
{
  std::uint8_t marked = prepareToOverwrite(old);
  AU_DequeDagNode* d = new (old) AU_DequeDagNode(symbol(), getDeque());
  // This node is read after `old` has been rebuilt, so the two must be different cells.
  d->copyCloneInfo(this, marked);
}

DagNode*
AU_DequeDagNode::makeClone()
{
  // The clone shares the stack cells, so its cost does not grow with the list.
  AU_DequeDagNode* d = new AU_DequeDagNode(symbol(), getDeque());
  d->copyCloneInfo(this);
  return d;
}

DagNode*
AU_DequeDagNode::copyWithReplacement(int argIndex, DagNode* replacement)
{
  return asArray()->copyWithReplacement(argIndex, replacement);
}

DagNode*
AU_DequeDagNode::copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count)
{
  return asArray()->copyWithRedexReplacements(redexStack, first, count);
}

void
AU_DequeDagNode::stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen)
{
  // A single frozen position keeps the whole list off the stack.
  if (respectFrozen && !symbol()->getFrozen().empty())
    return;
  // Counts unstackable elements too, so index stays the place in the full list.
  int index = 0;
  for (AU_DequeCursor c(getDeque()); c.valid(); c.next(), ++index)
    {
      DagNode* d = c.getDagNode();
      if (!d->isUnstackable())
        redexStack.append(RedexPosition(d, parentIndex, index, 0));
    }
}

// The operations on dags that may contain variables: a node known to be
// ground answers as the base does; any other is turned into an array node
// first, so that its variables are seen.

int
AU_DequeDagNode::computeGroundSubtermSorts()
{
  return isGround() ? DagNode::computeGroundSubtermSorts() : asArray()->computeGroundSubtermSorts();
}

bool
AU_DequeDagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (isGround())
    return DagNode::computeTheorySolvedForm(other, solution, pending);
  return asArray()->computeTheorySolvedForm(other, solution, pending);
}

void
AU_DequeDagNode::insertVariables(NatSet& occurs)
{
  if (!isGround())
    asArray()->insertVariables(occurs);
}

DagNode*
AU_DequeDagNode::instantiate(const Substitution& substitution)
{
  // A ground node has nothing to substitute, so it gives null and stays a deque.
  return isGround() ? nullptr : asArray()->instantiate(substitution);
}

DagNode*
AU_DequeDagNode::instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies)
{
  return isGround() ? nullptr : asArray()->instantiateWithEagerCopies(substitution, eagerCopies);
}

// Converts even a ground node, as there is no groundness test here.
bool
AU_DequeDagNode::indexVariables(NarrowingVariableInfo& indices, int baseIndex)
{
  return asArray()->indexVariables(indices, baseIndex);
}

DagNode*
AU_DequeDagNode::instantiateWithReplacement(const Substitution& substitution,
                                            const Vector<DagNode*>* eagerCopies,
                                            int argIndex,
                                            DagNode* replacement)
{
  return asArray()->instantiateWithReplacement(substitution, eagerCopies, argIndex, replacement);
}

bool
AU_DequeDagNode::matchVariableWithExtension(int index,
                                            const Sort* sort,
                                            Substitution& solution,
                                            Subproblem*& returnedSubproblem,
                                            ExtensionInfo* extensionInfo)
{
  return asArray()->matchVariableWithExtension(index, sort, solution, returnedSubproblem, extensionInfo);
}

void
AU_DequeDagNode::partialReplace(DagNode* replacement, ExtensionInfo* extensionInfo)
{
  asArray()->partialReplace(replacement, extensionInfo);
}

DagNode*
AU_DequeDagNode::partialConstruct(DagNode* replacement, ExtensionInfo* extensionInfo)
{
  return asArray()->partialConstruct(replacement, extensionInfo);
}

ExtensionInfo*
AU_DequeDagNode::makeExtensionInfo()
{
  // The record calls makeSegment on its subject, which only the array form has.
  return asArray()->makeExtensionInfo();
}

DagNode*
AU_DequeDagNode::markArguments()
{
  AU_StackDeque deque = getDeque();
  // Elements hang from both stacks, so leaving one out would lose its cells to the collector.
  AU_StackNode::markStack(deque.getLeft());
  AU_StackNode::markStack(deque.getRight());
  return nullptr;
}

DagNode*
AU_DequeDagNode::copyEagerUnreduced()
{
  return asArray()->copyEagerUnreduced();
}

// Nothing to undo: copyEagerUnreduced converts the node before it copies.
void
AU_DequeDagNode::clearCopyPointers()
{
}
