// Associative-commutative dag nodes in tree form: the operations the tree
// serves directly, and the conversion to array form for the rest.
#include "theories/acu/ACU_TreeDagNode.hh"

#include "core/memory/HashConsSet.hh"
#include "core/RedexPosition.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_Symbol.hh"

// The conversion happens in place: the node keeps its address, so existing pointers to it see the
// array form. The object is no longer a tree node afterwards, and callers must go on with the
// returned pointer.
ACU_DagNode*
ACU_TreeDagNode::convertTreeToArray()
{
  // Everything needed from the tree node is read before the new node is constructed over it, since
  // the construction destroys these fields.
  ACU_TreeNode* root = getRoot();
  int n = size();
  Symbol* s = DagNode::symbol();
  int sortIndex = getSortIndex();
  bool reduced = isReduced();
  std::uint8_t marked = prepareToOverwrite(this);
  ACU_DagNode* d = new (this) ACU_DagNode(s, n, NORMALIZED);
  d->setFlags(marked);
  // The node was declared NORMALIZED at construction, so the pairs must be filled in the cursor's
  // order, one for each distinct argument.
  ACU_Pair* p = d->pairs();
  int i = 0;
  for (ACU_TreeCursor c(root); c.valid(); c.next())
    p[i++] = {c.getDag(), c.getMultiplicity()};
  // The term itself has not changed, so its sort and reduced state still hold and need not be
  // computed again.
  d->setSortIndex(sortIndex);
  if (reduced)
    d->setReduced();
  return d;
}

RawDagArgumentIterator*
ACU_TreeDagNode::arguments()
{
  return new ACU_TreeDagArgumentIterator(getRoot());
}

std::uint64_t
ACU_TreeDagNode::hashValue()
{
  // Word 2 holds the hash only while HASH_VALID is set, so the flag has to be tested before the
  // word is read.
  if (isFlagged(HASH_VALID))
    return theoryWord(2).bits;
  std::uint64_t h = symbol()->getHashValue();
  for (ACU_TreeCursor c(getRoot()); c.valid(); c.next())
    {
      std::uint64_t m = static_cast<std::uint64_t>(static_cast<std::int64_t>(c.getMultiplicity()));
      // The result depends on the order of the arguments, and unsigned overflow simply wraps. With
      // h at 3, an argument hash of 5 and multiplicity 2, the step gives 9 xor 0 xor 10, which is
      // 3.
      h = (h * h) ^ (h >> 16) ^ (c.getDag()->hashValue() * m);
    }
  theoryWord(2).bits = h;
  setFlags(HASH_VALID);
  return h;
}

int
ACU_TreeDagNode::compareArguments(const DagNode* other) const
{
  const ACU_BaseDagNode* o = static_cast<const ACU_BaseDagNode*>(other);
  // A mixed pair is left to the array form's comparison with the sides exchanged, and the sign is
  // turned back.
  if (!o->isTree())
    return -o->compareArguments(this);
  const ACU_TreeDagNode* t = static_cast<const ACU_TreeDagNode*>(o);
  // The number of distinct arguments decides first, not the total of the multiplicities: two a and
  // one b rank above three a, as 2 - 1 is positive.
  int difference = size() - t->size();
  if (difference != 0)
    return difference;
  ACU_TreeCursor c(getRoot());
  ACU_TreeCursor d(t->getRoot());
  // Testing one cursor is enough because both trees have the same size here.
  for (; c.valid(); c.next(), d.next())
    {
      int r = c.getMultiplicity() - d.getMultiplicity();
      if (r != 0)
        return r;
      DagNode* a = c.getDag();
      DagNode* b = d.getDag();
      // The same dag node on both sides is equal without a descent into it.
      if (a != b)
        {
          r = a->compare(b);
          if (r != 0)
            return r;
        }
    }
  return 0;
}

void
ACU_TreeDagNode::overwriteWithClone(DagNode* old)
{
  // The tree and the symbol are fetched before the storage of old is overwritten.
  ACU_ArgumentTree tree = getTree();
  Symbol* s = DagNode::symbol();
  std::uint8_t marked = prepareToOverwrite(old);
  ACU_TreeDagNode* d = new (old) ACU_TreeDagNode(s, tree);
  d->copyCloneInfo(this, marked);
}

DagNode*
ACU_TreeDagNode::makeClone()
{
  ACU_TreeDagNode* d = new ACU_TreeDagNode(DagNode::symbol(), getTree());
  d->copyCloneInfo(this);
  return d;
}

DagNode*
ACU_TreeDagNode::copyWithReplacement(int argIndex, DagNode* replacement)
{
  // The index stays valid through the conversion, because the pairs are filled in the order in
  // which stackArguments numbers the arguments.
  return convertTreeToArray()->copyWithReplacement(argIndex, replacement);
}

DagNode*
ACU_TreeDagNode::copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count)
{
  return convertTreeToArray()->copyWithRedexReplacements(redexStack, first, count);
}

void
ACU_TreeDagNode::stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen)
{
  // One frozen argument position is enough to keep all the arguments off the stack.
  if (respectFrozen && !symbol()->getFrozen().empty())
    return;
  // The position counts distinct arguments, not copies, and advances past unstackable ones too, so
  // that it still names the right pair after a conversion to array form.
  int position = 0;
  for (ACU_TreeCursor c(getRoot()); c.valid(); c.next(), ++position)
    {
      DagNode* d = c.getDag();
      if (!d->isUnstackable())
        redexStack.append(RedexPosition(d, parentIndex, position));
    }
}

// A tree-form node that is not known to be ground may hold variables (a
// large sum built during narrowing, say): it goes to array form, which
// visits them.
void
ACU_TreeDagNode::insertVariables(NatSet& occurs)
{
  if (!isGround())
    convertTreeToArray()->insertVariables(occurs);
}

DagNode*
ACU_TreeDagNode::instantiate(const Substitution& substitution)
{
  // A ground node has nothing to substitute: the null result stands for no new node, and the tree
  // form is kept.
  return isGround() ? nullptr : convertTreeToArray()->instantiate(substitution);
}

DagNode*
ACU_TreeDagNode::instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies)
{
  return isGround() ? nullptr : convertTreeToArray()->instantiateWithEagerCopies(substitution, eagerCopies);
}

bool
ACU_TreeDagNode::indexVariables(NarrowingVariableInfo& indices, int baseIndex)
{
  // There is no test for groundness here, so the node changes to array form in any case.
  return convertTreeToArray()->indexVariables(indices, baseIndex);
}

DagNode*
ACU_TreeDagNode::instantiateWithReplacement(const Substitution& substitution,
                                            const Vector<DagNode*>* eagerCopies,
                                            int argIndex,
                                            DagNode* replacement)
{
  return convertTreeToArray()->instantiateWithReplacement(substitution, eagerCopies, argIndex, replacement);
}

bool
ACU_TreeDagNode::matchVariableWithExtension(int index,
                                            const Sort* sort,
                                            Substitution& solution,
                                            Subproblem*& returnedSubproblem,
                                            ExtensionInfo* extensionInfo)
{
  return convertTreeToArray()->matchVariableWithExtension(index, sort, solution, returnedSubproblem, extensionInfo);
}

// The tree matcher always records the unmatched part as a dag.
void
ACU_TreeDagNode::partialReplace(DagNode* replacement, ExtensionInfo* extensionInfo)
{
  DagNode* unmatched = static_cast<ACU_ExtensionInfo*>(extensionInfo)->getUnmatched();
  Symbol* s = DagNode::symbol();
  std::uint8_t marked = prepareToOverwrite(this);
  // NORMALIZED is not passed, unlike in convertTreeToArray: the two pairs are in no particular
  // order, and the unmatched part may itself have this operator on top.
  ACU_DagNode* d = new (this) ACU_DagNode(s, 2);
  d->setFlags(marked);
  d->pairs()[0] = {unmatched, 1};
  d->pairs()[1] = {replacement, 1};
}

DagNode*
ACU_TreeDagNode::partialConstruct(DagNode* replacement, ExtensionInfo* extensionInfo)
{
  DagNode* unmatched = static_cast<ACU_ExtensionInfo*>(extensionInfo)->getUnmatched();
  // The same pair of arguments as in partialReplace, but in a fresh node, so this one stays as it
  // is.
  ACU_DagNode* d = new ACU_DagNode(DagNode::symbol(), 2);
  d->pairs()[0] = {unmatched, 1};
  d->pairs()[1] = {replacement, 1};
  return d;
}

DagNode*
ACU_TreeDagNode::markArguments()
{
  ACU_ArgumentTree::markTreeNodes(getRoot());
  return nullptr;
}

DagNode*
ACU_TreeDagNode::copyEagerUnreduced()
{
  // Under the eager strategy the arguments must be copied too, which the array form does.
  // Otherwise a new node over the same tree is enough, and without copyCloneInfo it does not take
  // over this node's state as a clone would.
  if (symbol()->getPermuteStrategy() == BinarySymbol::EAGER)
    return convertTreeToArray()->copyEagerUnreduced();
  return new ACU_TreeDagNode(DagNode::symbol(), getTree());
}

// The tree form's copyEagerUnreduced never visits the arguments, so there are no copy pointers to
// clear below this node.
void
ACU_TreeDagNode::clearCopyPointers()
{
}

DagNode*
ACU_TreeDagNode::canonicalTreeCopy(HashConsSet* hcs)
{
  bool changed;
  ACU_ArgumentTree tree = ACU_ArgumentTree::canonicalizeTree(getTree(), hcs, changed);
  // A tree that is canonical already needs no new node. Otherwise the copy takes over this node's
  // clone information, since it represents the same term.
  if (!changed)
    return this;
  ACU_TreeDagNode* d = new ACU_TreeDagNode(DagNode::symbol(), tree);
  d->copyCloneInfo(this);
  return d;
}
