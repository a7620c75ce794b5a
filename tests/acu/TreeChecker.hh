// Checks every invariant of an argument tree: in-order ascending dags,
// maximum multiplicities, a black root, no red node with a red child, and
// one black height on every path. Trees are immutable, so a subtree that
// passed once passes again: results are kept by node, and checking a tree
// that shares all but one path with a checked one costs that path.
#ifndef QUIVE_TESTS_ACU_TREE_CHECKER_HH
#define QUIVE_TESTS_ACU_TREE_CHECKER_HH

#include <unordered_map>

#include "core/DagNode.hh"
#include "theories/acu/ACU_ArgumentTree.hh"

class TreeChecker
{
public:
  // The number of nodes, or -1 when an invariant fails.
  int
  check(const ACU_TreeNode* root)
  {
    if (ACU_TreeNode::isRed(root))
      return -1;
    Info i = visit(root);
    return i.ok ? i.count : -1;
  }

private:
  struct Info
  {
    bool ok;
    int blackHeight;
    int count;
    DagNode* least;
    DagNode* greatest;
  };

  Info
  visit(const ACU_TreeNode* n)
  {
    if (n == nullptr)
      return {true, 0, 0, nullptr, nullptr};
    auto known = checked.find(n);
    if (known != checked.end())
      return known->second;
    Info left = visit(n->getLeft());
    Info right = visit(n->getRight());
    int expectedMax = n->getMultiplicity();
    if (ACU_TreeNode::maxMultOf(n->getLeft()) > expectedMax)
      expectedMax = ACU_TreeNode::maxMultOf(n->getLeft());
    if (ACU_TreeNode::maxMultOf(n->getRight()) > expectedMax)
      expectedMax = ACU_TreeNode::maxMultOf(n->getRight());
    DagNode* d = n->getDag();
    bool ok = left.ok && right.ok && n->getMultiplicity() >= 1 && n->getMaxMult() == expectedMax &&
      left.blackHeight == right.blackHeight &&
      !(n->isRed() && (ACU_TreeNode::isRed(n->getLeft()) || ACU_TreeNode::isRed(n->getRight()))) &&
      (left.greatest == nullptr || left.greatest->compare(d) < 0) &&
      (right.least == nullptr || d->compare(right.least) < 0);
    Info i{ok,
           left.blackHeight + (n->isRed() ? 0 : 1),
           left.count + 1 + right.count,
           left.least != nullptr ? left.least : d,
           right.greatest != nullptr ? right.greatest : d};
    checked.emplace(n, i);
    return i;
  }

  std::unordered_map<const ACU_TreeNode*, Info> checked;
};

#endif
