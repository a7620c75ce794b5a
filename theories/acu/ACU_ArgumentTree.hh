// The persistent red-black tree of (dag, multiplicity) elements that holds
// the arguments of a large associative-commutative dag.
//
// Invariants: an in-order walk gives the elements in strictly ascending dag
// order; every node's maxMult is the largest multiplicity below it; the
// root is black, no red node has a red child, and every path from a node
// down to a null child passes the same number of black nodes, so a tree of
// fewer than 2^31 elements is at most 62 levels deep and a path of
// MAX_DEPTH entries always suffices. Trees are values: an operation that
// changes one builds new nodes along one search path, shares every other
// node and leaves the old tree valid.
#ifndef QUIVE_THEORIES_ACU_ACU_ARGUMENT_TREE_HH
#define QUIVE_THEORIES_ACU_ACU_ARGUMENT_TREE_HH

#include <iosfwd>

#include "foundation/Assert.hh"
#include "theories/acu/ACU_TreeNode.hh"

class ACU_Symbol;
class HashConsSet;
class Substitution;
class Term;
struct ACU_Pair;

// A stack of tree nodes: a search path from the root, or an in-order
// position. The caller owns it.
class ACU_TreePath
{
public:
  static constexpr int MAX_DEPTH = 64;

  ACU_TreePath() : depth(0) {}

  bool empty() const { return depth == 0; }
  int getDepth() const { return depth; }
  void clear() { depth = 0; }
  void
  push(ACU_TreeNode* node)
  {
    QUIVE_ASSERT(depth < MAX_DEPTH && "red-black height bound exceeded");
    nodes[depth++] = node;
  }
  ACU_TreeNode* pop() { return nodes[--depth]; }
  ACU_TreeNode* top() const { return nodes[depth - 1]; }
  ACU_TreeNode* at(int i) const { return nodes[i]; }

private:
  ACU_TreeNode* nodes[MAX_DEPTH];
  int depth;
};

// An in-order walk of a tree: the current node is the path's top.
class ACU_TreeCursor
{
public:
  ACU_TreeCursor() = default;
  explicit ACU_TreeCursor(ACU_TreeNode* root) { start(root); }

  void
  start(ACU_TreeNode* root)
  {
    path.clear();
    pushLeftSpine(root);
  }
  // Continues from a path left by a search, whose top is the current node.
  ACU_TreePath& getPath() { return path; }
  bool valid() const { return !path.empty(); }
  ACU_TreeNode* node() const { return path.top(); }
  DagNode* getDag() const { return path.top()->getDag(); }
  int getMultiplicity() const { return path.top()->getMultiplicity(); }
  void
  next()
  {
    ACU_TreeNode* n = path.pop();
    pushLeftSpine(n->getRight());
  }

private:
  void
  pushLeftSpine(ACU_TreeNode* n)
  {
    for (; n != nullptr; n = n->getLeft())
      path.push(n);
  }

  ACU_TreePath path;
};

// An in-order walk that keeps the whole search path from the root to the
// current node, so that the node can be deleted from the tree (with a copy
// of the path) wherever the walk stands.
class ACU_TreeSearchCursor
{
public:
  ACU_TreeSearchCursor() = default;
  // At the least node of the tree.
  explicit ACU_TreeSearchCursor(ACU_TreeNode* root)
  {
    for (ACU_TreeNode* n = root; n != nullptr; n = n->getLeft())
      path.push(n);
  }
  // At the top of a search path.
  explicit ACU_TreeSearchCursor(const ACU_TreePath& searchPath) : path(searchPath) {}

  bool valid() const { return !path.empty(); }
  ACU_TreeNode* node() const { return path.top(); }
  const ACU_TreePath& getPath() const { return path; }
  void
  next()
  {
    ACU_TreeNode* n = path.top();
    if (ACU_TreeNode* r = n->getRight())
      {
        for (; r != nullptr; r = r->getLeft())
          path.push(r);
        return;
      }
    for (;;)
      {
        ACU_TreeNode* child = path.pop();
        if (path.empty() || path.top()->getLeft() == child)
          return;
      }
  }

private:
  ACU_TreePath path;
};

struct ACU_ArgumentTree
{
  int size = 0;
  ACU_TreeNode* root = nullptr;

  bool empty() const { return root == nullptr; }

  // A balanced valid tree of n sorted, duplicate-free pairs.
  static ACU_ArgumentTree buildBalancedTree(const ACU_Pair* pairs, int n);
  // The tree with (dag, multiplicity) inserted, or the dag's multiplicity
  // raised when present; sizeDelta says which (1 or 0). The tree must not
  // be empty.
  static ACU_TreeNode* treeInsert(ACU_TreeNode* root, DagNode* dag, int multiplicity, int& sizeDelta);
  // Searches leaving the path to the node found on `path` (passed empty):
  // the node of an equal dag; of a dag equal to a term; the first (least)
  // node whose dag a pattern might match under a partial substitution; the
  // leftmost node of multiplicity at least k.
  static bool findDagPath(ACU_TreeNode* root, DagNode* dag, ACU_TreePath& path);
  static bool findTermPath(ACU_TreeNode* root, const Term* term, ACU_TreePath& path);
  static bool findCandidatePath(ACU_TreeNode* root, const Term* pattern, const Substitution& partial, ACU_TreePath& path);
  static bool findMultiplicityPath(ACU_TreeNode* root, int k, ACU_TreePath& path);
  // The tree with the multiplicity of the path's top node lowered by m, the
  // node removed when that leaves nothing (sizeDelta -1, else 0); null when
  // the tree becomes empty. The path is used up.
  static ACU_TreeNode* treeDeleteMultiplicity(ACU_TreePath& path, int m, int& sizeDelta);
  // The sort of the multiset held by the tree, caching every subtree's.
  static int computeTreeSort(const ACU_Symbol* symbol, ACU_TreeNode* root);
  // Marks the nodes and their dags, skipping subtrees marked already.
  static void markTreeNodes(ACU_TreeNode* root);
  // The tree with every dag replaced by its canonical copy; `changed` says
  // whether any node had to be rebuilt (the tree itself otherwise).
  static ACU_ArgumentTree canonicalizeTree(const ACU_ArgumentTree& tree, HashConsSet* hcs, bool& changed);
  static void dumpTreeNode(std::ostream& s, const ACU_TreeNode* node, int indentLevel);
};

#endif
