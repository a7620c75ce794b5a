// The array form of a dag of an associative symbol: its arguments as one
// flat array in the collector's bucket storage.
//
// Theory words: 0 the argument storage, 1 the argument count, 2 the size
// of the storage in bytes (at least count pointers). Every new node gets
// storage of exactly count pointers, and the storage moves at every
// collection (markArguments copies it), so nothing may keep a pointer into
// it across a point where the collector may run. Arguments are shared
// dags; a node never owns them. Once normalised (normalizeAtTop), a list
// has at least two arguments, none of them of this node's symbol, and no
// identity where the identity may vanish.
#ifndef QUIVE_THEORIES_AU_AU_DAG_NODE_HH
#define QUIVE_THEORIES_AU_AU_DAG_NODE_HH

#include "core/memory/DagMemory.hh"
#include "core/RawDagArgumentIterator.hh"
#include "theories/au/AU_BaseDagNode.hh"
#include "theories/au/AU_Symbol.hh"

class AU_DequeDagNode;

class AU_DagNode : public AU_BaseDagNode
{
public:
  // Results of normalizeAtTop; callers treat NORMAL and FLATTENED alike.
  enum NormalizationResult
  {
    // Overwritten in place by a clone of its one surviving argument.
    COLLAPSED = 0,
    // Now a deque node in the same cell (sort unknown, flags clear).
    DEQUED = 1,
    // Still an array, nothing flattened (identities may have gone).
    NORMAL = 2,
    // Still an array, nested lists spliced in.
    FLATTENED = 3
  };

  // A fresh node with room for `count` arguments (the caller fills them):
  // flags clear, sort unknown, theory byte ARRAY_FRESH.
  AU_DagNode(AU_Symbol* symbol, int count);

  // The same cell rebuilt in place as a fresh array node (flags clear but
  // for the cell's MARKED bit), running the old node's destructor first
  // when it has one.
  static AU_DagNode* overwrite(DagNode* old, AU_Symbol* symbol, int count);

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
  ExtensionInfo* makeExtensionInfo() override;
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;

  int nrArgs() const { return static_cast<int>(theoryWord(1).integer); }
  DagNode** argArray() { return theoryWord(0).nodes; }
  DagNode* const* argArray() const { return theoryWord(0).nodes; }
  DagNode* getArgument(int i) const { return theoryWord(0).nodes[i]; }

  // Flattening, identity removal, collapse and the move to deque form at
  // the top of this node (its arguments are normal already); see
  // AU_Normalize.cc. In full mode the node must be reachable from the
  // collector's roots, since a collection may run; constructionOnly never
  // collects and never makes a deque.
  NormalizationResult normalizeAtTop(bool constructionOnly);
  // Whether the array is as normalizeAtTop leaves one that stays an array
  // (for checks).
  bool inNormalForm() const;

  // Whether the dag d accounts for this subject's arguments from
  // `position` on, going right (consumeForward) or left (consumeBackward),
  // without passing `limit`; on success the position moves past them.
  bool consumeForward(DagNode* d, int& position, int limit);
  bool consumeBackward(DagNode* d, int& position, int limit);
  // Whether the dag d accounts for exactly the `length` arguments from
  // `first` on: as they stand, or, with a one-sided identity, with an
  // identity at d's edge that vanishes next to the arguments around the
  // run.
  bool accountsExactly(DagNode* d, int first, int length);
  // The run of count >= 1 arguments from `first` as one dag, with the
  // identity added at the edge where it cannot vanish when `extraIdentity`.
  DagNode* makeSegment(int first, int count, bool extraIdentity);
  // A node of the symbol over the run, flagged ARRAY_NORMAL (its arguments
  // are the subject's, reduced, and it cannot be flattened further).
  AU_DagNode* makeNormalRun(int first, int count);

  // The node itself; a deque node is first converted in place.
  static AU_DagNode* toArrayForm(DagNode* d);

private:
  friend class AU_DequeDagNode;
  friend class AU_Symbol;

  void setStorage(DagNode** storage, int count, std::size_t bytes);
  void setNrArgs(int count) { theoryWord(1).integer = count; }
  std::size_t allocatedBytes() const { return theoryWord(2).bits; }
  static DagNode** allocateArguments(int count)
  {
    return static_cast<DagNode**>(DagMemory::allocateStorage(static_cast<std::size_t>(count) * sizeof(DagNode*)));
  }
  bool argumentsGround() const;
  template<class Instantiator>
  DagNode* instantiateArguments(Instantiator instantiateOne);
  NormalizationResult mergeIntoDeque(int dequePosition, int nrRemovableIdentities, bool constructionOnly);
  NormalizationResult flattenAndRemove(int expansion, int nrRemovableIdentities, bool constructionOnly);
  NormalizationResult collapseTo(DagNode* survivor);
};

// Iterates over the arguments of an array-form node, reading the node's
// current storage.
class AU_DagArgumentIterator : public RawDagArgumentIterator
{
public:
  explicit AU_DagArgumentIterator(AU_DagNode* node) : node(node), position(0) {}

  bool valid() const override { return position < node->nrArgs(); }
  DagNode* argument() const override { return node->getArgument(position); }
  void next() override { ++position; }

private:
  AU_DagNode* node;
  int position;
};

inline AU_Symbol*
AU_BaseDagNode::symbol() const
{
  return static_cast<AU_Symbol*>(DagNode::symbol());
}

inline void
AU_DagNode::setStorage(DagNode** storage, int count, std::size_t bytes)
{
  theoryWord(0).nodes = storage;
  theoryWord(1).integer = count;
  theoryWord(2).bits = bytes;
}

inline
AU_DagNode::AU_DagNode(AU_Symbol* symbol, int count)
  : AU_BaseDagNode(symbol)
{
  setStorage(allocateArguments(count), count, static_cast<std::size_t>(count) * sizeof(DagNode*));
}

inline AU_DagNode*
AU_DagNode::overwrite(DagNode* old, AU_Symbol* symbol, int count)
{
  std::uint8_t marked = prepareToOverwrite(old);
  AU_DagNode* d = new (old) AU_DagNode(symbol, count);
  d->setFlags(marked);
  return d;
}

#endif
