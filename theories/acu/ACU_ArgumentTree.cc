// The persistent red-black argument tree: construction, insertion,
// searches, removal with rebalancing, the subtree sort cache, marking and
// canonical copies.
#include "theories/acu/ACU_ArgumentTree.hh"

#include <ostream>

#include "core/DagNode.hh"
#include "core/memory/HashConsSet.hh"
#include "core/Term.hh"
#include "foundation/Indentation.hh"
#include "theories/acu/ACU_BaseDagNode.hh"
#include "theories/acu/ACU_Symbol.hh"

namespace
{
// Takes the middle pair as the subtree's root and recurses on both sides, so the pairs must
// already be in ascending order. For n = 6, k is 3 and rightSize is 2: the left three nodes form a
// perfect tree, whose root is made red so that each side has one black level. For n = 4 the sides
// hold 2 and 1 nodes, 3 & 2 is not 0, and the left root stays black.
ACU_TreeNode*
build(const ACU_Pair* pairs, int n, bool red)
{
  if (n == 0)
    return nullptr;
  int k = n / 2;
  int rightSize = n - k - 1;
  // A perfect left part one node larger than the right part is red, so that
  // both sides have one black height.
  bool leftRed = rightSize < k && ((k + 1) & k) == 0;
  // A red left root gets no red child: its k is one less than a power of two, hence odd, and an
  // odd count splits evenly, which makes both children black.
  ACU_TreeNode* left = build(pairs, k, leftRed);
  ACU_TreeNode* right = build(pairs + k + 1, rightSize, false);
  return ACU_TreeNode::make(pairs[k].dag, pairs[k].multiplicity, left, right, red);
}

// Replaces the node `old` by `replacement` on the way up the path, copying
// each ancestor with its element and colour. While an ancestor `swapped`
// has to take the element of another node (removal of a node with two
// children), each copy of it is made with that element instead.
class PathRebuilder
{
public:
  PathRebuilder() : swapped(nullptr), swapDag(nullptr), swapMultiplicity(0) {}

  // Call this before the ancestors are copied. Only the element is taken from `element`; colour
  // and children still come from the copied position.
  void
  substitute(const ACU_TreeNode* node, const ACU_TreeNode* element)
  {
    swapped = node;
    swapDag = element->getDag();
    swapMultiplicity = element->getMultiplicity();
  }

  ACU_TreeNode*
  copy(const ACU_TreeNode* original, ACU_TreeNode* left, ACU_TreeNode* right, bool red) const
  {
    // The match is by address, so callers must pass nodes of the old tree here, not copies made
    // during the rebuild.
    if (original == swapped)
      return ACU_TreeNode::make(swapDag, swapMultiplicity, left, right, red);
    return ACU_TreeNode::copy(original, left, right, red);
  }

  ACU_TreeNode*
  recolour(const ACU_TreeNode* original, bool red) const
  {
    return copy(original, original->getLeft(), original->getRight(), red);
  }

  // A copy of `parent` in which `replacement` stands for its child `old`.
  ACU_TreeNode*
  replaceChild(const ACU_TreeNode* parent, const ACU_TreeNode* old, ACU_TreeNode* replacement, bool red) const
  {
    if (parent->getLeft() == old)
      return copy(parent, replacement, parent->getRight(), red);
    return copy(parent, parent->getLeft(), replacement, red);
  }

  // Climbs to the root and uses up the path. `old` moves up through the original nodes, because
  // parents point to those, while `replacement` moves up through the copies. Colours are kept, so
  // the replacement must have the black height of the node it replaces and must not put red below
  // red. With an empty path it becomes the root itself, and it may be null.
  ACU_TreeNode*
  rebuild(ACU_TreePath& path, ACU_TreeNode* replacement, const ACU_TreeNode* old) const
  {
    while (!path.empty())
      {
        ACU_TreeNode* a = path.pop();
        replacement = replaceChild(a, old, replacement, a->isRed());
        old = a;
      }
    return replacement;
  }

  ACU_TreeNode* rebalanceAfterRemoval(ACU_TreePath& path, ACU_TreeNode* x, const ACU_TreeNode* removed) const;

private:
  const ACU_TreeNode* swapped;
  DagNode* swapDag;
  int swapMultiplicity;
};

// x (null or black) stands where a black node was removed, one black node
// short. The code is written for x on the right of its parent; `side`
// builds nodes with their children given as (away from x, towards x).
ACU_TreeNode*
PathRebuilder::rebalanceAfterRemoval(ACU_TreePath& path, ACU_TreeNode* x, const ACU_TreeNode* removed) const
{
  // Each round either ends with a repaired subtree or moves the shortage one level up. The path
  // must hold the parent of the removed node on entry.
  for (;;)
    {
      ACU_TreeNode* p = path.pop();
      // The side is found through the original node `removed`, since x may be null or a new copy
      // that no old parent points to.
      bool xRight = p->getRight() == removed;
      auto side = [this, xRight](const ACU_TreeNode* element, ACU_TreeNode* away, ACU_TreeNode* towards, bool red) {
        return xRight ? copy(element, away, towards, red) : copy(element, towards, away, red);
      };
      auto away = [xRight](const ACU_TreeNode* n) { return xRight ? n->getLeft() : n->getRight(); };
      auto towards = [xRight](const ACU_TreeNode* n) { return xRight ? n->getRight() : n->getLeft(); };
      // The sibling is never null: the removed side contained at least one black node, so the
      // other side has one too.
      ACU_TreeNode* s = xRight ? p->getLeft() : p->getRight();
      ACU_TreeNode* far = away(s);
      ACU_TreeNode* near = towards(s);
      ACU_TreeNode* subtree;
      if (s->isRed())
        {
          // With a red s, both p and w are black and w is not null. s becomes the black top and p
          // moves down next to x, which settles the shortage in this round whatever the colours of
          // w's children.
          ACU_TreeNode* w = near;
          ACU_TreeNode* wFar = away(w);
          ACU_TreeNode* wNear = towards(w);
          if (ACU_TreeNode::isRed(wFar))
            subtree = side(s, far, side(w, recolour(wFar, false), side(p, wNear, x, false), true), false);
          else if (ACU_TreeNode::isRed(wNear))
            {
              // From the far side towards x the order is far, s, wFar, w, away(n), n, towards(n),
              // p, x. Splitting n's children between w and p keeps it.
              ACU_TreeNode* n = wNear;
              subtree = side(s, far, side(n, side(w, wFar, away(n), false), side(p, towards(n), x, false), true),
                             false);
            }
          else
            subtree = side(s, far, side(p, recolour(w, true), x, false), false);
        }
      else if (ACU_TreeNode::isRed(far))
        subtree = side(s, recolour(far, false), side(p, near, x, false), p->isRed());
      else if (ACU_TreeNode::isRed(near))
        {
          // n takes over the place and colour of p, with s and p black below it. The extra black
          // node on x's side makes up for the missing one.
          ACU_TreeNode* n = near;
          subtree = side(n, side(s, far, away(n), false), side(p, towards(n), x, false), p->isRed());
        }
      else
        {
          // With no red nephew, a red s takes one black node from the sibling's side, so both
          // sides are now equally short. A red p turned black gives that node back. At the root
          // the whole tree just loses one black level. Otherwise the subtree of p is the short one
          // in the next round.
          ACU_TreeNode* rebuilt = side(p, recolour(s, true), x, false);
          if (path.empty())
            return rebuilt;
          if (p->isRed())
            return rebuild(path, rebuilt, p);
          x = rebuilt;
          removed = p;
          continue;
        }
      return rebuild(path, subtree, p);
    }
}

// Reads the cached sorts of both children, so these must be computed before their parent.
inline void
computeNodeSort(const ACU_Symbol* symbol, ACU_TreeNode* n)
{
  int s = symbol->copiesSort(n->getDag()->getSortIndex(), n->getMultiplicity());
  if (ACU_TreeNode* l = n->getLeft())
    s = symbol->combineSorts(s, l->getSortIndex());
  if (ACU_TreeNode* r = n->getRight())
    s = symbol->combineSorts(s, r->getSortIndex());
  n->setSortIndex(s);
}

// A null child counts as done, so callers can test children without a check of their own.
inline bool
needsSort(const ACU_TreeNode* n)
{
  return n != nullptr && n->getSortIndex() == Sort::SORT_UNKNOWN;
}
}  // namespace

ACU_ArgumentTree
ACU_ArgumentTree::buildBalancedTree(const ACU_Pair* pairs, int n)
{
  ACU_ArgumentTree t;
  // The size counts distinct elements, not the sum of their multiplicities.
  t.size = n;
  t.root = build(pairs, n, false);
  return t;
}

ACU_TreeNode*
ACU_ArgumentTree::treeInsert(ACU_TreeNode* root, DagNode* dag, int multiplicity, int& sizeDelta)
{
  ACU_TreePath path;
  ACU_TreeNode* n = root;
  int r;
  for (;;)
    {
      // Pushing before comparing leaves n on top of the path at both exits: as the node with the
      // equal dag, or as the parent of the new leaf.
      path.push(n);
      r = dag->compare(n->getDag());
      if (r == 0)
        break;
      ACU_TreeNode* next = r < 0 ? n->getLeft() : n->getRight();
      if (next == nullptr)
        break;
      n = next;
    }
  PathRebuilder rebuilder;
  if (r == 0)
    {
      sizeDelta = 0;
      path.pop();
      // The shape does not change, so no rebalancing is needed. Inserting 3 more of an element
      // held twice yields one new node with multiplicity 5 and copies of its ancestors.
      bool red = !path.empty() && n->isRed();
      ACU_TreeNode* raised =
        ACU_TreeNode::make(n->getDag(), n->getMultiplicity() + multiplicity, n->getLeft(), n->getRight(), red);
      return rebuilder.rebuild(path, raised, n);
    }
  sizeDelta = 1;
  // The pending subtree root X: an element and the two children it will
  // get, hanging below p on the side xLeft says.
  DagNode* xDag = dag;
  int xMultiplicity = multiplicity;
  ACU_TreeNode* xLeftChild = nullptr;
  ACU_TreeNode* xRightChild = nullptr;
  bool xLeft = r < 0;
  ACU_TreeNode* p = path.pop();
  // Below a black parent a red leaf adds no black node and no pair of reds, so copying the
  // ancestors is enough.
  if (!p->isRed())
    {
      ACU_TreeNode* x = ACU_TreeNode::make(xDag, xMultiplicity, nullptr, nullptr, true);
      ACU_TreeNode* copy = xLeft ? ACU_TreeNode::copy(p, x, p->getRight(), false)
                                 : ACU_TreeNode::copy(p, p->getLeft(), x, false);
      return rebuilder.rebuild(path, copy, p);
    }
  // p is red and therefore not the root, so g exists and is black. The middle one of x, p and g
  // becomes the top r, with the other two as black children; made red, r leaves the black height
  // as it was under g. With g = 30, p = 10 and x = 20, pLeft is true and xLeft false: 20 goes on
  // top of 10 and 30.
  for (;;)
    {
      ACU_TreeNode* g = path.pop();
      bool pLeft = g->getLeft() == p;
      DagNode* rDag;
      int rMultiplicity;
      ACU_TreeNode* left;
      ACU_TreeNode* right;
      if (xLeft && pLeft)
        {
          rDag = p->getDag();
          rMultiplicity = p->getMultiplicity();
          left = ACU_TreeNode::make(xDag, xMultiplicity, xLeftChild, xRightChild);
          right = ACU_TreeNode::copy(g, p->getRight(), g->getRight(), false);
        }
      else if (xLeft)
        {
          // Here g < x < p. The left child of x lies between g and x and becomes g's right child;
          // its right child lies between x and p and becomes p's left child.
          rDag = xDag;
          rMultiplicity = xMultiplicity;
          left = ACU_TreeNode::copy(g, g->getLeft(), xLeftChild, false);
          right = ACU_TreeNode::copy(p, xRightChild, p->getRight(), false);
        }
      else if (pLeft)
        {
          rDag = xDag;
          rMultiplicity = xMultiplicity;
          left = ACU_TreeNode::copy(p, p->getLeft(), xLeftChild, false);
          right = ACU_TreeNode::copy(g, xRightChild, g->getRight(), false);
        }
      else
        {
          rDag = p->getDag();
          rMultiplicity = p->getMultiplicity();
          left = ACU_TreeNode::copy(g, g->getLeft(), p->getLeft(), false);
          right = ACU_TreeNode::make(xDag, xMultiplicity, xLeftChild, xRightChild);
        }
      // r has become the root and is made black, which adds one black node to every path. Only
      // here does an insertion raise the black height.
      if (path.empty())
        return ACU_TreeNode::make(rDag, rMultiplicity, left, right, false);
      ACU_TreeNode* gg = path.pop();
      if (!gg->isRed())
        {
          ACU_TreeNode* subtree = ACU_TreeNode::make(rDag, rMultiplicity, left, right, true);
          return rebuilder.rebuild(path, rebuilder.replaceChild(gg, g, subtree, false), gg);
        }
      // Two reds in a row again, one level up.
      xDag = rDag;
      xMultiplicity = rMultiplicity;
      xLeftChild = left;
      xRightChild = right;
      // r stays a pending element with two children until its final place is known, so no node is
      // allocated for it in this round. gg is red and so has a parent, which the next round can
      // pop.
      xLeft = gg->getLeft() == g;
      p = gg;
    }
}

// When the dag is absent, the path is not emptied but ends at the last node visited.
bool
ACU_ArgumentTree::findDagPath(ACU_TreeNode* root, DagNode* dag, ACU_TreePath& path)
{
  for (ACU_TreeNode* n = root; n != nullptr;)
    {
      path.push(n);
      int r = dag->compare(n->getDag());
      if (r == 0)
        return true;
      n = r < 0 ? n->getLeft() : n->getRight();
    }
  return false;
}

bool
ACU_ArgumentTree::findTermPath(ACU_TreeNode* root, const Term* term, ACU_TreePath& path)
{
  for (ACU_TreeNode* n = root; n != nullptr;)
    {
      path.push(n);
      int r = term->compare(n->getDag());
      if (r == 0)
        return true;
      n = r < 0 ? n->getLeft() : n->getRight();
    }
  return false;
}

bool
ACU_ArgumentTree::findCandidatePath(ACU_TreeNode* root,
                                    const Term* pattern,
                                    const Substitution& partial,
                                    ACU_TreePath& path)
{
  int candidateDepth = 0;  // the depth of the path up to the latest candidate
  bool stable = pattern->isStable();
  Symbol* ps = pattern->symbol();
  for (ACU_TreeNode* n = root; n != nullptr;)
    {
      path.push(n);
      DagNode* d = n->getDag();
      Term::PartialComparison r;
      // The top symbol settles the order only for a stable pattern. An unstable one has to be
      // compared as a whole under the partial substitution.
      if (!stable)
        r = pattern->partialCompareUnstable(partial, d);
      else if (ps == d->symbol())
        r = pattern->partialCompareArguments(partial, d);
      else
        r = ps->compare(d->symbol()) < 0 ? Term::PARTIAL_LESS : Term::PARTIAL_GREATER;
      switch (r)
        {
        case Term::PARTIAL_EQUAL:
          return true;
        case Term::PARTIAL_GREATER:
          n = n->getRight();
          break;
        case Term::PARTIAL_UNDECIDED:
          // The search goes on to the left for a smaller candidate. Nodes visited from now on are
          // smaller than this one, so a later candidate may replace it.
          candidateDepth = path.getDepth();
          n = n->getLeft();
          break;
        case Term::PARTIAL_LESS:
          n = n->getLeft();
          break;
        }
    }
  // Drops the nodes visited after the latest candidate: with a candidate at depth 2 and a walk
  // that ended at depth 5, three are popped. Without a candidate the path is emptied and the
  // result is false.
  while (path.getDepth() > candidateDepth)
    path.pop();
  return !path.empty();
}

bool
ACU_ArgumentTree::findMultiplicityPath(ACU_TreeNode* root, int k, ACU_TreePath& path)
{
  if (root == nullptr || root->getMaxMult() < k)
    return false;
  // The subtree of n always contains a multiplicity of at least k. If neither the left subtree nor
  // n itself has it, the right one must, so n never becomes null. Trying the left side first gives
  // the leftmost such node.
  for (ACU_TreeNode* n = root;;)
    {
      path.push(n);
      ACU_TreeNode* l = n->getLeft();
      if (l != nullptr && l->getMaxMult() >= k)
        n = l;
      else if (n->getMultiplicity() >= k)
        return true;
      else
        n = n->getRight();
    }
}

ACU_TreeNode*
ACU_ArgumentTree::treeDeleteMultiplicity(ACU_TreePath& path, int m, int& sizeDelta)
{
  PathRebuilder rebuilder;
  ACU_TreeNode* t = path.pop();
  // Taking 2 from a multiplicity of 5 leaves a node with 3 and the same shape. An m equal to or
  // above the multiplicity removes the node.
  if (m < t->getMultiplicity())
    {
      sizeDelta = 0;
      ACU_TreeNode* lowered =
        ACU_TreeNode::make(t->getDag(), t->getMultiplicity() - m, t->getLeft(), t->getRight(), t->isRed());
      return rebuilder.rebuild(path, lowered, t);
    }
  sizeDelta = -1;
  if (t->getLeft() != nullptr && t->getRight() != nullptr)
    {
      // The in-order successor's element moves up into t; the successor's
      // own place is removed instead.
      path.push(t);
      ACU_TreeNode* s = t->getRight();
      for (; s->getLeft() != nullptr; s = s->getLeft())
        path.push(s);
      // t keeps its place and colour and is rebuilt with the successor's element, which lies
      // between t's two subtrees. The node to unlink is now s, which has no left child.
      rebuilder.substitute(t, s);
      ACU_TreeNode* k = s->getRight();
      // A red s has no children, since a lone child would have to be red as well. Removing it
      // changes no black height.
      if (s->isRed())
        return rebuilder.rebuild(path, k, s);
      if (ACU_TreeNode::isRed(k))
        return rebuilder.rebuild(path, rebuilder.recolour(k, false), s);
      return rebuilder.rebalanceAfterRemoval(path, k, s);
    }
  // With at most one child, k is null or a red leaf: a black child would unbalance the black
  // heights.
  ACU_TreeNode* k = t->getLeft() != nullptr ? t->getLeft() : t->getRight();
  // t was the root, so k becomes the new root and must be black. A null k means the tree is now
  // empty.
  if (path.empty())
    return ACU_TreeNode::isRed(k) ? rebuilder.recolour(k, false) : k;
  if (t->isRed())
    return rebuilder.rebuild(path, k, t);
  if (ACU_TreeNode::isRed(k))
    return rebuilder.rebuild(path, rebuilder.recolour(k, false), t);
  return rebuilder.rebalanceAfterRemoval(path, k, t);
}

// Post-order on an explicit stack, entering only subtrees whose sort is
// not cached yet.
int
ACU_ArgumentTree::computeTreeSort(const ACU_Symbol* symbol, ACU_TreeNode* root)
{
  // The root must not be null. Subtrees shared with an earlier tree whose sort is cached are not
  // entered again.
  if (!needsSort(root))
    return root->getSortIndex();
  ACU_TreePath stack;
  ACU_TreeNode* n = root;
  for (;;)
    {
      for (;;)
        {
          if (needsSort(n->getLeft()))
            {
              stack.push(n);
              n = n->getLeft();
            }
          else if (needsSort(n->getRight()))
            {
              stack.push(n);
              n = n->getRight();
            }
          else
            break;
        }
      computeNodeSort(symbol, n);
      for (;;)
        {
          if (stack.empty())
            return root->getSortIndex();
          ACU_TreeNode* parent = stack.pop();
          // Coming up from the left, the right subtree may still lack its sort. The parent then
          // goes back on the stack and is computed once that subtree is done.
          if (n == parent->getLeft() && needsSort(parent->getRight()))
            {
              stack.push(parent);
              n = parent->getRight();
              break;
            }
          computeNodeSort(symbol, parent);
          n = parent;
        }
    }
}

void
ACU_ArgumentTree::markTreeNodes(ACU_TreeNode* root)
{
  ACU_TreePath stack;
  ACU_TreeNode* n = root;
  for (;;)
    {
      // A marked node ends the descent, because its subtree was marked through another tree or is
      // still being handled. The stack holds the nodes whose right side is pending; a null root
      // falls straight through.
      for (; n != nullptr && !n->isMarked(); n = n->getLeft())
        {
          DagMemory::countLiveCell();
          n->setMarked();
          n->getDag()->mark();
          stack.push(n);
        }
      if (stack.empty())
        return;
      n = stack.pop()->getRight();
    }
}

namespace
{
// Handles the children first and returns n itself when nothing below or in it changed. One
// replaced dag therefore gives new nodes up to the root, while untouched subtrees stay shared.
ACU_TreeNode*
canonicalizeNode(ACU_TreeNode* n, HashConsSet* hcs)
{
  if (n == nullptr)
    return nullptr;
  ACU_TreeNode* left = canonicalizeNode(n->getLeft(), hcs);
  ACU_TreeNode* right = canonicalizeNode(n->getRight(), hcs);
  DagNode* d = n->getDag();
  DagNode* c = hcs->canonicalAt(hcs->insertCanonical(d));
  if (left == n->getLeft() && right == n->getRight() && c == d)
    return n;
  ACU_TreeNode* copy = ACU_TreeNode::make(c, n->getMultiplicity(), left, right, n->isRed());
  // The canonical dag is equal to the old one, so order, shape, colour and the cached sort all
  // carry over.
  copy->setSortIndex(n->getSortIndex());
  return copy;
}
}  // namespace

ACU_ArgumentTree
ACU_ArgumentTree::canonicalizeTree(const ACU_ArgumentTree& tree, HashConsSet* hcs, bool& changed)
{
  ACU_ArgumentTree result;
  result.size = tree.size;
  result.root = canonicalizeNode(tree.root, hcs);
  // A rebuilt node anywhere changes the root's address, so comparing the roots is enough. An empty
  // tree counts as unchanged.
  changed = result.root != tree.root;
  return result;
}

// The node must not be null; null children are printed by their parent. The whole left subtree
// comes before the "right = " line.
void
ACU_ArgumentTree::dumpTreeNode(std::ostream& s, const ACU_TreeNode* node, int indentLevel)
{
  Indentation indent(indentLevel);
  s << indent << "address = " << static_cast<const void*>(node) << "\tdagNode = " << node->getDag()
    << "\tmultiplicity = " << node->getMultiplicity() << "\tcolor = " << (node->isRed() ? "red" : "black") << '\n';
  s << indent << "left = ";
  if (node->getLeft() == nullptr)
    s << "null\n";
  else
    {
      s << '\n';
      dumpTreeNode(s, node->getLeft(), indentLevel + 1);
    }
  s << indent << "right = ";
  if (node->getRight() == nullptr)
    s << "null\n";
  else
    {
      s << '\n';
      dumpTreeNode(s, node->getRight(), indentLevel + 1);
    }
}
