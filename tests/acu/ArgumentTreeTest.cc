// The persistent red-black argument tree: construction, insertion and
// removal keep every invariant and leave old trees intact; the searches
// and the subtree sort cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "AcuModule.hh"
#include "TreeChecker.hh"
#include "theories/acu/ACU_ArgumentTree.hh"

namespace
{
// 10^4 distinct key dags k(di, dj), in ascending dag order.
class ArgumentTreeTest : public testing::Test
{
protected:
  void
  SetUp() override
  {
    Sort* digit = m.sort("Digit");
    Sort* key = m.sort("Key");
    bag = m.sort("Bag");
    m.subsort(key, bag);
    std::vector<FreeSymbol*> digits;
    for (int i = 0; i < 100; ++i)
      digits.push_back(m.op(("d" + std::to_string(i)).c_str(), {}, digit));
    FreeSymbol* k = m.op("k", {digit, digit}, key);
    plus = m.acu("_+_", bag);
    // The signature is complete before the first dag is made and before getIndexInKind is read for
    // the sorts.
    m.close();
    std::vector<DagNode*> digitDags;
    for (FreeSymbol* d : digits)
      {
        DagNode* n = d->createDagNode(Vector<DagNode*>());
        // These dags are never reduced here, so their sort indices are set by hand;
        // computeTreeSort needs them on the arguments.
        n->setSortIndex(digit->getIndexInKind());
        digitDags.push_back(n);
      }
    // The key k(di, dj) lands at index 100 * i + j, so keys[305] is k(d3, d5). The tests rely on a
    // smaller index meaning a smaller dag.
    for (int i = 0; i < 100; ++i)
      {
        for (int j = 0; j < 100; ++j)
          {
            Vector<DagNode*> args(2);
            args[0] = digitDags[i];
            args[1] = digitDags[j];
            DagNode* d = k->createDagNode(args);
            d->setSortIndex(key->getIndexInKind());
            keys.push_back(d);
          }
      }
  }

  using Contents = std::vector<std::pair<DagNode*, int>>;

  static Contents
  contents(const ACU_TreeNode* root)
  {
    Contents c;
    // The cursor takes a non-const root, hence the cast; the loop itself just reads dags and
    // multiplicities, in tree order.
    for (ACU_TreeCursor i(const_cast<ACU_TreeNode*>(root)); i.valid(); i.next())
      c.emplace_back(i.getDag(), i.getMultiplicity());
    return c;
  }

  // The expected contents of a model multiset, by key index.
  Contents
  expected(const std::map<int, int>& model) const
  {
    Contents c;
    // The map iterates by ascending key index, which is also dag order, so the result can be
    // compared directly with contents().
    for (auto [index, m] : model)
      c.emplace_back(keys[index], m);
    return c;
  }

  // Inserts into the tree and the model together, and checks that the reported size change agrees
  // with the model. The given root is left to the caller, who may go on using it as an older
  // version.
  ACU_TreeNode*
  insert(ACU_TreeNode* root, int key, int m, std::map<int, int>& model, int& size)
  {
    int sizeDelta;
    // An empty tree has no node to insert into, so the first key goes through the balanced
    // builder, which reports no size change; sizeDelta is then set to 1 by hand.
    ACU_TreeNode* r = root == nullptr ? ACU_ArgumentTree::buildBalancedTree(pair(key, m), 1).root
                                      : ACU_ArgumentTree::treeInsert(root, keys[key], m, sizeDelta);
    if (root == nullptr)
      sizeDelta = 1;
    // This must come before the model is updated, because model[key] creates the entry that count
    // looks for.
    EXPECT_EQ(sizeDelta, model.count(key) ? 0 : 1);
    model[key] += m;
    size += sizeDelta;
    return r;
  }

  // The result points at the fixture's single scratch pair, so the next call overwrites it.
  const ACU_Pair*
  pair(int key, int m)
  {
    scratch = {keys[key], m};
    return &scratch;
  }

  AcuModule m;
  Sort* bag = nullptr;
  ACU_Symbol* plus = nullptr;
  std::vector<DagNode*> keys;
  ACU_Pair scratch;
  TreeChecker checker;
};

TEST_F(ArgumentTreeTest, BalancedTreesFromSortedArraysAreValid)
{
  // The sizes include full trees (1, 3, 7, 15, 31) and sizes just beside a full one, such as 6,
  // 14, 16 and 33, where the last level is almost full or has just begun.
  for (int n : {1, 2, 3, 6, 7, 14, 15, 16, 31, 33, 64, 100, 1000})
    {
      std::vector<ACU_Pair> pairs;
      for (int i = 0; i < n; ++i)
        pairs.push_back({keys[3 * i], 1 + i % 4});
      ACU_ArgumentTree t = ACU_ArgumentTree::buildBalancedTree(pairs.data(), n);
      EXPECT_EQ(t.size, n);
      EXPECT_EQ(checker.check(t.root), n) << n;
      Contents c = contents(t.root);
      ASSERT_EQ(c.size(), static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(c[i], std::make_pair(pairs[i].dag, pairs[i].multiplicity));
      // With two pairs the larger key is the black root and the smaller one its red left child,
      // which keeps the black heights equal.
      if (n == 2)
        {
          EXPECT_TRUE(!t.root->isRed() && t.root->getLeft()->isRed());
        }
      if (n == 14)
        {
          EXPECT_TRUE(t.root->getLeft()->isRed());
        }
    }
  EXPECT_EQ(ACU_ArgumentTree::buildBalancedTree(nullptr, 0).root, nullptr);
}

// The checker the property tests rely on rejects each kind of fault.
TEST_F(ArgumentTreeTest, CheckerRejectsBrokenTrees)
{
  // Builds a childless node of multiplicity 1, so that each tree below differs from a valid one in
  // its shape, colours or key order.
  auto leaf = [this](int key, bool red) { return ACU_TreeNode::make(keys[key], 1, nullptr, nullptr, red); };
  EXPECT_EQ(TreeChecker().check(ACU_TreeNode::make(keys[5], 1, leaf(2, true), leaf(8, true))), 3);
  // A red root; two reds in a row; unequal black heights; out of order.
  EXPECT_EQ(TreeChecker().check(leaf(5, true)), -1);
  EXPECT_EQ(TreeChecker().check(ACU_TreeNode::make(keys[5], 1, ACU_TreeNode::make(keys[3], 1, leaf(2, true), nullptr, true), nullptr)), -1);
  // The black left child gives that side one more black node than the empty right side.
  EXPECT_EQ(TreeChecker().check(ACU_TreeNode::make(keys[5], 1, leaf(2, false), nullptr)), -1);
  // The colours are fine here; key 8 stands to the left of key 5.
  EXPECT_EQ(TreeChecker().check(ACU_TreeNode::make(keys[5], 1, leaf(8, true), leaf(9, true))), -1);
}

// Every insertion keeps the invariants and builds a new tree; every earlier
// root still holds the earlier multiset.
TEST_F(ArgumentTreeTest, InsertionsKeepInvariantsAndOldTrees)
{
  // The fixed seed makes a failing step repeat in the next run.
  std::mt19937 random(7);
  for (bool ascending : {true, false})
    {
      std::vector<int> order(keys.size());
      for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
      if (!ascending)
        std::shuffle(order.begin(), order.end(), random);
      std::map<int, int> model;
      std::vector<std::pair<ACU_TreeNode*, std::map<int, int>>> versions;
      ACU_TreeNode* root = nullptr;
      int size = 0;
      for (std::size_t step = 0; step < order.size(); ++step)
        {
          // Now and then a key already present.
          int key = (step % 7 == 6) ? order[random() % step] : order[step];
          // Every seventh step draws from the earlier part of the order instead of taking
          // order[step]. Whether the drawn key is in the tree is decided by the model inside
          // insert, so size stays right in both cases.
          root = insert(root, key, 1 + static_cast<int>(random() % 3), model, size);
          // The checker returns the number of nodes, or -1 for a broken tree, so one comparison
          // covers both the invariants and the size.
          ASSERT_EQ(checker.check(root), size) << "step " << step;
          // Keeps 11 versions per order, at steps 0, 997 and so on up to 9970, each with its own
          // copy of the model.
          if (step % 997 == 0)
            versions.emplace_back(root, model);
        }
      EXPECT_EQ(contents(root), expected(model));
      for (auto& [oldRoot, oldModel] : versions)
        EXPECT_EQ(contents(oldRoot), expected(oldModel));
    }
}

// Lowering and removing multiplicities anywhere, down to the empty tree.
TEST_F(ArgumentTreeTest, DeletionsKeepInvariantsAndOldTrees)
{
  std::mt19937 random(11);
  std::map<int, int> model;
  ACU_TreeNode* root = nullptr;
  int size = 0;
  for (std::size_t i = 0; i < keys.size(); ++i)
    root = insert(root, static_cast<int>(i), 1 + static_cast<int>(random() % 4), model, size);
  // The full tree is kept aside to show at the end that the deletions did not change it.
  ACU_TreeNode* full = root;
  std::map<int, int> fullModel = model;
  int step = 0;
  while (root != nullptr)
    {
      auto it = model.begin();
      // The model cannot be empty here, which would make this a division by zero: root is not
      // null, and the previous step checked its node count against size.
      std::advance(it, random() % model.size());
      int m = 1 + static_cast<int>(random() % 4);
      ACU_TreePath path;
      ASSERT_TRUE(ACU_ArgumentTree::findDagPath(root, keys[it->first], path));
      int sizeDelta;
      root = ACU_ArgumentTree::treeDeleteMultiplicity(path, m, sizeDelta);
      // A key held 3 times goes away when m is 3 or 4, and keeps 1 when m is 2.
      if (m >= it->second)
        {
          EXPECT_EQ(sizeDelta, -1);
          model.erase(it);
        }
      else
        {
          EXPECT_EQ(sizeDelta, 0);
          it->second -= m;
        }
      size += sizeDelta;
      ASSERT_EQ(checker.check(root), size) << "step " << step++;
    }
  EXPECT_TRUE(model.empty());
  EXPECT_EQ(contents(full), expected(fullModel));
}

TEST_F(ArgumentTreeTest, SmallTreeCases)
{
  std::map<int, int> model;
  int size = 0;
  ACU_TreeNode* one = insert(nullptr, 5, 5, model, size);
  // Lowering 5 by 2 leaves 3 and the maximum follows.
  ACU_TreePath path;
  ASSERT_TRUE(ACU_ArgumentTree::findDagPath(one, keys[5], path));
  int sizeDelta;
  ACU_TreeNode* lowered = ACU_ArgumentTree::treeDeleteMultiplicity(path, 2, sizeDelta);
  EXPECT_EQ(sizeDelta, 0);
  EXPECT_EQ(lowered->getMultiplicity(), 3);
  EXPECT_EQ(lowered->getMaxMult(), 3);
  EXPECT_EQ(one->getMultiplicity(), 5);
  // Removing the only node gives the empty tree.
  path.clear();
  // The path is cleared before it is used again, since it was last filled from another tree.
  ACU_ArgumentTree::findDagPath(lowered, keys[5], path);
  EXPECT_EQ(ACU_ArgumentTree::treeDeleteMultiplicity(path, 7, sizeDelta), nullptr);
  EXPECT_EQ(sizeDelta, -1);
  // Removing the black root of a two-node tree leaves its red child, black.
  ACU_TreeNode* two = insert(one, 2, 1, model, size);
  // Key 2 sorts before key 5, so it hangs on the left. The model still fits `one`, because the
  // deletions above built new trees.
  ASSERT_TRUE(two->getLeft() != nullptr && two->getLeft()->isRed());
  path.clear();
  ACU_ArgumentTree::findDagPath(two, keys[5], path);
  ACU_TreeNode* left = ACU_ArgumentTree::treeDeleteMultiplicity(path, 5, sizeDelta);
  // A count of 1 also shows that the remaining node is black, as the checker rejects a red root.
  EXPECT_EQ(checker.check(left), 1);
  EXPECT_EQ(left->getDag(), keys[2]);
  // Inserting a present dag raises its multiplicity only in the new tree.
  ACU_TreeNode* raised = ACU_ArgumentTree::treeInsert(two, keys[2], 4, sizeDelta);
  EXPECT_EQ(sizeDelta, 0);
  EXPECT_EQ(contents(raised), (Contents{{keys[2], 5}, {keys[5], 5}}));
  EXPECT_EQ(contents(two), (Contents{{keys[2], 1}, {keys[5], 5}}));
}

TEST_F(ArgumentTreeTest, MultiplicitySearchFindsTheLeftmost)
{
  std::vector<ACU_Pair> pairs;
  // Multiplicities cycle through 1, 2, 3, except for a 9 at indices 60 and 150.
  for (int i = 0; i < 200; ++i)
    pairs.push_back({keys[i], (i == 60 || i == 150) ? 9 : 1 + i % 3});
  ACU_ArgumentTree t = ACU_ArgumentTree::buildBalancedTree(pairs.data(), 200);
  ACU_TreePath path;
  // No multiplicity reaches 10, so the search fails and must leave the path empty.
  EXPECT_FALSE(ACU_ArgumentTree::findMultiplicityPath(t.root, 10, path));
  EXPECT_TRUE(path.empty());
  // The search accepts any multiplicity of at least the one asked for: 4 is first met by the 9 at
  // index 60, and 3 by index 2, where 1 + 2 % 3 is 3.
  ASSERT_TRUE(ACU_ArgumentTree::findMultiplicityPath(t.root, 4, path));
  EXPECT_EQ(path.top()->getDag(), keys[60]);
  path.clear();
  ASSERT_TRUE(ACU_ArgumentTree::findMultiplicityPath(t.root, 3, path));
  EXPECT_EQ(path.top()->getDag(), keys[2]);
}

// After one insertion into a tree whose sorts are cached, only the new path
// lacks a cached sort, and the sort computation fills exactly that.
TEST_F(ArgumentTreeTest, SortCacheIsSharedWithOldTrees)
{
  std::vector<ACU_Pair> pairs;
  // Just the even key indices are used, so that keys[1001] is new and falls between two present
  // keys.
  for (int i = 0; i < 1000; ++i)
    pairs.push_back({keys[2 * i], 1});
  ACU_ArgumentTree t = ACU_ArgumentTree::buildBalancedTree(pairs.data(), 1000);
  int sortIndex = ACU_ArgumentTree::computeTreeSort(plus, t.root);
  EXPECT_EQ(sortIndex, bag->getIndexInKind());
  int sizeDelta;
  ACU_TreeNode* root = ACU_ArgumentTree::treeInsert(t.root, keys[1001], 1, sizeDelta);
  // Counts nodes without a cached sort from the root down and does not look below a cached node,
  // whose subtree is taken as cached too.
  auto countUnknown = [](ACU_TreeNode* r) {
    int unknown = 0;
    std::vector<ACU_TreeNode*> stack{r};
    while (!stack.empty())
      {
        ACU_TreeNode* n = stack.back();
        stack.pop_back();
        if (n == nullptr || n->getSortIndex() != Sort::SORT_UNKNOWN)
          continue;
        ++unknown;
        stack.push_back(n->getLeft());
        stack.push_back(n->getRight());
      }
    return unknown;
  };
  int unknown = countUnknown(root);
  EXPECT_GT(unknown, 0);
  // A red-black tree of 1001 nodes has at most 2 * log2(1002), about 19.9, nodes on a path. The
  // limit of 24 leaves a little room beside the path, and is far below the 1001 nodes of a full
  // copy.
  EXPECT_LE(unknown, 2 * 11 + 2);
  EXPECT_EQ(ACU_ArgumentTree::computeTreeSort(plus, root), bag->getIndexInKind());
  // Zero means that the root itself has its sort cached again, since the count stops at a cached
  // node.
  EXPECT_EQ(countUnknown(root), 0);
}
}  // namespace
