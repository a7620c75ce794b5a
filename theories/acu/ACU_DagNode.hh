// An associative-commutative dag in array form: its distinct arguments as
// (dag, multiplicity) pairs in one block of the collector's bucket storage.
//
// Invariant of a normalised array (what normalizeArguments establishes and
// NORMALIZED promises): the pairs are in strictly ascending dag order, the
// multiplicities add up to at least 2, and no argument has the node's own
// top symbol or is the operator's identity. Every form has at least one
// pair. Theory words: 0 the block, 1 the length (low half) and the block's
// capacity in pairs (high half). The block moves at every collection
// (markArguments evacuates it), so no pointer into it may be kept across a
// collection point.
#ifndef QUIVE_THEORIES_ACU_ACU_DAG_NODE_HH
#define QUIVE_THEORIES_ACU_ACU_DAG_NODE_HH

#include "core/RawDagArgumentIterator.hh"
#include "theories/acu/ACU_ArgumentTree.hh"
#include "theories/acu/ACU_BaseDagNode.hh"

class Term;

class ACU_DagNode : public ACU_BaseDagNode
{
public:
  // A node of `nrPairs` pairs, still to be filled, in a block of exactly
  // that room; flags clear, sort unknown.
  ACU_DagNode(Symbol* symbol, int nrPairs, int form = FRESH);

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

  int length() const { return theoryWord(1).halves[0]; }
  void setLength(int n) { theoryWord(1).halves[0] = n; }
  ACU_Pair* pairs() { return static_cast<ACU_Pair*>(theoryWord(0).pointer); }
  const ACU_Pair* pairs() const { return static_cast<const ACU_Pair*>(theoryWord(0).pointer); }
  DagNode* getArgument(int i) const { return pairs()[i].dag; }
  int getMultiplicity(int i) const { return pairs()[i].multiplicity; }
  // The pairs' multiplicities added up.
  int totalMultiplicity() const;
  // Takes the clone flags and the sort of `original`.
  void copyCloneInfoFrom(const DagNode* original) { copyCloneInfo(original); }

  // Normalisation in place (see ACU_Normalize.cc): true when the node
  // collapsed into one of its arguments (it is then a copy of that
  // argument, of whatever class).
  bool normalizeArguments();
  bool normalizeGeneralCase();
  // Sorts and merges an array with no nested argument.
  void sortAndMergeArguments();

  // Binary search by the dag order: the index of an equal dag, or the
  // complement of the index where it would go.
  int locateArgument(const DagNode* key) const;
  // The index of the dag equal to the term, or -1.
  int locateTermArgument(const Term* key) const;
  // The index of the first argument the pattern might match under the
  // partial substitution, or the length.
  int firstCandidateIndex(const Term* pattern, const Substitution& partial) const;
  // Takes `factor` copies of the dag (of each of its arguments when it has
  // this node's top symbol; nothing for the identity) out of `remaining`,
  // one entry per pair; false when something is missing or would go
  // negative.
  bool subtractArgumentMultiplicities(DagNode* dag, int factor, Vector<int>& remaining) const;
  // The base sort from the arguments' sorts.
  int computeArraySort() const;
  // Overwrites `node` with (an eager copy of) its argument.
  static void collapseToArgument(ACU_DagNode* node, DagNode* argument);

  // Rebuilds the cell of `old` in place as a fresh array node of `nrPairs`
  // pairs, keeping only its MARKED flag.
  static ACU_DagNode* overwrite(DagNode* old, Symbol* symbol, int nrPairs);

private:
  // Room for `nrPairs` pairs in this node's own block when it has the
  // capacity, else in a new exact block; the old contents are kept only in
  // the first case.
  ACU_Pair* ensureRoom(int nrPairs);
  int capacity() const { return theoryWord(1).halves[1]; }
  void
  setBlock(ACU_Pair* block, int room)
  {
    theoryWord(0).pointer = block;
    theoryWord(1).halves[1] = room;
  }
  static ACU_Pair* allocatePairs(int nrPairs);

  // Normalisation steps.
  bool insertAlien(DagNode* nested, int nestedMultiplicity, DagNode* alien, int alienMultiplicity);
  void copyWithInsertion(ACU_DagNode* nested, DagNode* alien, int alienMultiplicity);
  void mergeTwoTrees(ACU_TreeDagNode* a, ACU_TreeDagNode* b);
  void mergeArrayWithTree(ACU_DagNode* a, ACU_TreeDagNode* b);
  void mergeTwoArrays(ACU_DagNode* a, ACU_DagNode* b);
  void flattenArguments(int extra);
  int mergeRuns();
  bool removeIdentityArguments(Term* identity);
  static void overwriteAsTree(ACU_DagNode* node, const ACU_ArgumentTree& tree);
  // Instantiation shared by slots 13 and 14.
  template<class Instance>
  DagNode* instantiateArguments(Instance instance);
};

// Delivers each argument as many times as its multiplicity, in ascending
// order.
class ACU_DagArgumentIterator : public RawDagArgumentIterator
{
public:
  explicit ACU_DagArgumentIterator(ACU_DagNode* node)
    : node(node),
      position(0),
      copiesLeft(node->getMultiplicity(0))
  {
  }

  bool valid() const override { return copiesLeft > 0; }
  DagNode* argument() const override { return node->getArgument(position); }
  void
  next() override
  {
    if (--copiesLeft == 0 && ++position < node->length())
      copiesLeft = node->getMultiplicity(position);
  }

private:
  ACU_DagNode* node;
  int position;
  int copiesLeft;
};

inline ACU_Pair*
ACU_DagNode::allocatePairs(int nrPairs)
{
  return static_cast<ACU_Pair*>(DagMemory::allocateStorage(static_cast<std::size_t>(nrPairs) * sizeof(ACU_Pair)));
}

inline ACU_DagNode::ACU_DagNode(Symbol* symbol, int nrPairs, int form)
  : ACU_BaseDagNode(symbol, form)
{
  setBlock(allocatePairs(nrPairs), nrPairs);
  setLength(nrPairs);
}

inline ACU_Pair*
ACU_DagNode::ensureRoom(int nrPairs)
{
  if (capacity() < nrPairs)
    setBlock(allocatePairs(nrPairs), nrPairs);
  return pairs();
}

inline int
ACU_DagNode::totalMultiplicity() const
{
  int total = 0;
  const ACU_Pair* p = pairs();
  int n = length();
  for (int i = 0; i < n; ++i)
    total += p[i].multiplicity;
  return total;
}

inline ACU_DagNode*
ACU_BaseDagNode::arrayForm(DagNode* node)
{
  return static_cast<ACU_BaseDagNode*>(node)->isTree() ? nullptr : static_cast<ACU_DagNode*>(node);
}

#endif
