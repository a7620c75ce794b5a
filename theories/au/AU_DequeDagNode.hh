// The deque form of a dag of an associative symbol: its flattened argument
// list as a persistent deque (AU_StackDeque) held in the cell's theory
// words (0 the size, 1 the left stack, 2 the right stack).
//
// Deque nodes are made by normalisation, which re-types an array node in
// place, and by the deque matcher, which wraps what is left of a subject.
// They share their stack cells freely with other deque nodes and never
// change them. Any operation that needs the argument array turns the node
// back into an array node in place (convertDequeToArray); so do the
// operations on dags with variables, for a node not known to be ground.
#ifndef QUIVE_THEORIES_AU_AU_DEQUE_DAG_NODE_HH
#define QUIVE_THEORIES_AU_AU_DEQUE_DAG_NODE_HH

#include "core/RawDagArgumentIterator.hh"
#include "theories/au/AU_BaseDagNode.hh"
#include "theories/au/AU_StackDeque.hh"

class AU_DagNode;

class AU_DequeDagNode : public AU_BaseDagNode
{
public:
  // A new node holding the deque: flags clear, sort unknown.
  AU_DequeDagNode(Symbol* symbol, const AU_StackDeque& deque);

  // Re-types the cell of an array node in place as a deque node (its
  // destructor run first when it has one; only MARKED kept; sort unknown).
  static AU_DequeDagNode* overwrite(DagNode* old, Symbol* symbol, const AU_StackDeque& deque);
  // Turns the node back into an array node in the same cell, keeping its
  // sort and REDUCED flag; the other flags are dropped.
  static AU_DagNode* convertDequeToArray(AU_DequeDagNode* node);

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

  int nrArgs() const { return static_cast<int>(theoryWord(0).integer); }
  AU_StackDeque
  getDeque() const
  {
    return AU_StackDeque(nrArgs(),
                         static_cast<AU_StackNode*>(theoryWord(1).pointer),
                         static_cast<AU_StackNode*>(theoryWord(2).pointer));
  }

private:
  void
  setDeque(const AU_StackDeque& deque)
  {
    theoryWord(0).integer = deque.getSize();
    theoryWord(1).pointer = deque.getLeft();
    theoryWord(2).pointer = deque.getRight();
  }
  // The array form of this node, converted in place, for the operations
  // that need it.
  AU_DagNode* asArray();
};

// Iterates over a deque node's elements left to right.
class AU_DequeDagArgumentIterator : public RawDagArgumentIterator
{
public:
  explicit AU_DequeDagArgumentIterator(const AU_StackDeque& deque) : cursor(deque) {}

  bool valid() const override { return cursor.valid(); }
  DagNode* argument() const override { return cursor.getDagNode(); }
  void next() override { cursor.next(); }

private:
  AU_DequeCursor cursor;
};

inline
AU_DequeDagNode::AU_DequeDagNode(Symbol* symbol, const AU_StackDeque& deque)
  : AU_BaseDagNode(symbol)
{
  setDeque(deque);
  setForm(DEQUE);
}

inline AU_DequeDagNode*
AU_DequeDagNode::overwrite(DagNode* old, Symbol* symbol, const AU_StackDeque& deque)
{
  std::uint8_t marked = prepareToOverwrite(old);
  AU_DequeDagNode* d = new (old) AU_DequeDagNode(symbol, deque);
  d->setFlags(marked);
  return d;
}

#endif
