// An associative-commutative dag in tree form: its distinct arguments in a
// persistent red-black tree (ACU_ArgumentTree), shared with every other dag
// built from the same tree.
//
// Invariant: the tree holds no argument with the node's own top symbol, no
// identity, and at least two arguments counted with multiplicity, so a
// tree-form node is normalised by construction. Theory words: 0 the root,
// 1 the size (low half), 2 the cached hash while HASH_VALID is set. What
// the tree does well (hashing, comparison, cloning, stacking redex
// positions, iteration, marking, canonical copies) is done on the tree;
// everything that works by argument position converts the cell in place to
// array form first.
#ifndef QUIVE_THEORIES_ACU_ACU_TREE_DAG_NODE_HH
#define QUIVE_THEORIES_ACU_ACU_TREE_DAG_NODE_HH

#include "core/RawDagArgumentIterator.hh"
#include "theories/acu/ACU_ArgumentTree.hh"
#include "theories/acu/ACU_DagNode.hh"

class ACU_TreeDagNode : public ACU_BaseDagNode
{
public:
  // Flags clear, sort unknown.
  ACU_TreeDagNode(Symbol* symbol, const ACU_ArgumentTree& tree);

  RawDagArgumentIterator* arguments() override;
  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;
  DagNode* copyWithReplacement(int argIndex, DagNode* replacement) override;
  DagNode* copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count) override;
  void stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen) override;
  int computeGroundSubtermSorts() override;
  bool computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending) override;
  void insertVariables(NatSet& occurs) override;
  DagNode* instantiate(const Substitution& substitution) override;
  DagNode* instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies) override;
  bool indexVariables(NarrowingVariableInfo& indices, int baseIndex) override;
  DagNode* instantiateWithReplacement(const Substitution& substitution,
                                      const Vector<DagNode*>* eagerCopies,
                                      int argIndex,
                                      DagNode* replacement) override;
  bool matchVariableWithExtension(int index,
                                  const Sort* sort,
                                  Substitution& solution,
                                  Subproblem*& returnedSubproblem,
                                  ExtensionInfo* extensionInfo) override;
  void partialReplace(DagNode* replacement, ExtensionInfo* extensionInfo) override;
  DagNode* partialConstruct(DagNode* replacement, ExtensionInfo* extensionInfo) override;
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;

  ACU_ArgumentTree
  getTree() const
  {
    ACU_ArgumentTree t;
    t.size = distinctArgumentCount();
    t.root = getRoot();
    return t;
  }
  ACU_TreeNode* getRoot() const { return static_cast<ACU_TreeNode*>(theoryWord(0).pointer); }
  int size() const { return distinctArgumentCount(); }

  // Converts this cell in place; the tree is left as it is for its other
  // users.
  ACU_DagNode* convertTreeToArray();
  // The node itself when every argument is canonical already, else a new
  // tree-form node over canonical arguments.
  DagNode* canonicalTreeCopy(HashConsSet* hcs);

private:
  void
  setTree(const ACU_ArgumentTree& tree)
  {
    theoryWord(0).pointer = tree.root;
    setDistinctArgumentCount(tree.size);
  }
};

// Delivers each argument as many times as its multiplicity, in ascending
// order, walking the tree with an embedded path.
class ACU_TreeDagArgumentIterator : public RawDagArgumentIterator
{
public:
  explicit ACU_TreeDagArgumentIterator(ACU_TreeNode* root) : cursor(root), copiesLeft(cursor.getMultiplicity()) {}

  bool valid() const override { return copiesLeft > 0; }
  DagNode* argument() const override { return cursor.getDag(); }
  void
  next() override
  {
    if (--copiesLeft == 0)
      {
        cursor.next();
        if (cursor.valid())
          copiesLeft = cursor.getMultiplicity();
      }
  }

private:
  ACU_TreeCursor cursor;
  int copiesLeft;
};

// The distinct arguments of a node of either form, in ascending order.
class ACU_ArgumentCursor
{
public:
  explicit ACU_ArgumentCursor(const ACU_BaseDagNode* node)
    : array(nullptr),
      position(0),
      length(node->distinctArgumentCount())
  {
    if (node->isTree())
      tree.start(static_cast<const ACU_TreeDagNode*>(node)->getRoot());
    else
      array = static_cast<const ACU_DagNode*>(node)->pairs();
  }

  bool valid() const { return array != nullptr ? position < length : tree.valid(); }
  DagNode* getDag() const { return array != nullptr ? array[position].dag : tree.getDag(); }
  int getMultiplicity() const { return array != nullptr ? array[position].multiplicity : tree.getMultiplicity(); }
  void
  next()
  {
    if (array != nullptr)
      ++position;
    else
      tree.next();
  }

private:
  const ACU_Pair* array;
  int position;
  int length;
  ACU_TreeCursor tree;
};

inline ACU_TreeDagNode::ACU_TreeDagNode(Symbol* symbol, const ACU_ArgumentTree& tree)
  : ACU_BaseDagNode(symbol, TREE)
{
  setTree(tree);
}

inline ACU_DagNode*
ACU_BaseDagNode::ensureArrayForm(DagNode* node)
{
  ACU_BaseDagNode* d = static_cast<ACU_BaseDagNode*>(node);
  return d->isTree() ? static_cast<ACU_TreeDagNode*>(d)->convertTreeToArray() : static_cast<ACU_DagNode*>(d);
}

#endif
