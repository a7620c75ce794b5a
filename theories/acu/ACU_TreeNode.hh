// One node of the persistent red-black tree that holds the arguments of a
// large associative-commutative dag (ACU_ArgumentTree).
//
// Invariant: once built, a node never changes, except that its subtree sort
// cache is filled in once and the collector sets and clears its MARKED bit.
// `maxMult` is the largest multiplicity in the node's subtree. A node lives
// in one collector cell, laid out so that its flag byte is where a dag node
// keeps its flags; it never carries CALL_DTOR, so the sweep reuses a dead
// tree node like any free cell. Nodes are shared by every tree and dag
// built from them, always of one top symbol.
#ifndef QUIVE_THEORIES_ACU_ACU_TREE_NODE_HH
#define QUIVE_THEORIES_ACU_ACU_TREE_NODE_HH

#include <cstddef>
#include <cstdint>
#include <new>

#include "core/memory/DagMemory.hh"
#include "core/sorts/Sort.hh"

class DagNode;

class ACU_TreeNode
{
public:
  static constexpr std::uint8_t RED = 0x01;
  static constexpr std::uint8_t MARKED = DagMemory::MARKED;

  // A new node; black unless `red`, sort unknown, maximum from its
  // multiplicity and children.
  static ACU_TreeNode* make(DagNode* dag, int multiplicity, ACU_TreeNode* left, ACU_TreeNode* right, bool red = false);
  // A copy of `original`'s element with other children and colour.
  static ACU_TreeNode*
  copy(const ACU_TreeNode* original, ACU_TreeNode* left, ACU_TreeNode* right, bool red)
  {
    return make(original->dag, original->multiplicity, left, right, red);
  }

  DagNode* getDag() const { return dag; }
  int getMultiplicity() const { return multiplicity; }
  int getMaxMult() const { return maxMult; }
  ACU_TreeNode* getLeft() const { return left; }
  ACU_TreeNode* getRight() const { return right; }
  bool isRed() const { return (flags & RED) != 0; }
  static bool isRed(const ACU_TreeNode* node) { return node != nullptr && node->isRed(); }
  static int maxMultOf(const ACU_TreeNode* node) { return node == nullptr ? 0 : node->maxMult; }

  // The cached sort index of the multiset held by this subtree.
  int getSortIndex() const { return sortIndex; }
  void setSortIndex(int index) { sortIndex = static_cast<std::int16_t>(index); }

  bool isMarked() const { return (flags & MARKED) != 0; }
  void setMarked() { flags |= MARKED; }

private:
  ACU_TreeNode() = default;
  static void checkLayout();

  DagNode* dag;
  ACU_TreeNode* left;
  ACU_TreeNode* right;
  int multiplicity;
  int maxMult;
  std::uint8_t unused[8];
  std::int16_t sortIndex;
  std::uint8_t unusedByte;
  std::uint8_t flags;
  std::uint8_t tail[4];
};

inline ACU_TreeNode*
ACU_TreeNode::make(DagNode* dag, int multiplicity, ACU_TreeNode* left, ACU_TreeNode* right, bool red)
{
  ACU_TreeNode* n = new (DagMemory::allocateCell()) ACU_TreeNode;
  n->dag = dag;
  n->left = left;
  n->right = right;
  n->multiplicity = multiplicity;
  int m = multiplicity;
  if (left != nullptr && left->maxMult > m)
    m = left->maxMult;
  if (right != nullptr && right->maxMult > m)
    m = right->maxMult;
  n->maxMult = m;
  n->sortIndex = Sort::SORT_UNKNOWN;
  n->flags = red ? RED : 0;
  return n;
}

inline void
ACU_TreeNode::checkLayout()
{
  static_assert(sizeof(ACU_TreeNode) == DagMemory::CELL_SIZE, "a tree node fills one cell");
  static_assert(offsetof(ACU_TreeNode, flags) == DagMemory::FLAGS_OFFSET, "flags where a dag node has them");
}

#endif
