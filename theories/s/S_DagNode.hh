// The dag node of an iterated operator: a tower s^n(t) as one node.
//
// Theory word 0 holds the argument t; in normal form t is not topped by
// the node's own symbol (foldArgument restores that after a rewrite below).
// Word 1 holds the count n >= 1: the value itself while it is below
// SMALL_LIMIT (theory byte 0), otherwise a pointer to a GMP integer owned
// by the node (theory byte 1), and then the cell carries CALL_DTOR so that
// the collector frees the integer. Word 2 caches the hash value while
// HASH_VALID is set; every change of count or argument clears the flag.
// Counts of any size cost one word or one heap integer; no operation
// unfolds a tower.
#ifndef QUIVE_THEORIES_S_S_DAG_NODE_HH
#define QUIVE_THEORIES_S_S_DAG_NODE_HH

#include <cstdint>

#include <gmpxx.h>

#include "core/DagNode.hh"
#include "core/RawDagArgumentIterator.hh"
#include "foundation/Assert.hh"

class S_Symbol;
class S_ExtensionInfo;

class S_DagNode : public DagNode
{
public:
  // Counts below this bound are kept in the node itself; the sum of two
  // such counts never overflows 64 bits.
  static constexpr std::uint64_t SMALL_LIMIT = std::uint64_t(1) << 62;
  // Hashes take the count modulo this prime.
  static constexpr unsigned long COUNT_HASH_MODULUS = 2147483647;

  // A fresh node, not folded: sort unknown, flags clear but for CALL_DTOR
  // when the count needs a heap integer.
  S_DagNode(Symbol* symbol, std::uint64_t count, DagNode* argument);
  S_DagNode(Symbol* symbol, const mpz_class& count, DagNode* argument);
  // The same, taking a big count over instead of copying it.
  S_DagNode(Symbol* symbol, mpz_class&& count, DagNode* argument);
  ~S_DagNode() override;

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

  S_Symbol* symbol() const;
  DagNode* getArgument() const { return theoryWord(0).node; }

  // The count.
  bool hasSmallCount() const { return getTheoryByte() == 0; }
  std::uint64_t getSmallCount() const { return theoryWord(1).bits; }
  const mpz_class& getBigCount() const { return *static_cast<const mpz_class*>(theoryWord(1).pointer); }
  // The count as a GMP integer: the node's own when it has one, otherwise
  // `scratch`, set to the count.
  const mpz_class& getCount(mpz_class& scratch) const;
  mpz_class getCount() const;
  // Whether the count is 1.
  bool isSingle() const { return hasSmallCount() && getSmallCount() == 1; }
  // Negative, 0 or positive as this node's count is below, equal to or
  // above the other's.
  int compareCounts(const S_DagNode* other) const;

  // When the argument is a node of the same symbol, takes its count and
  // its argument over (one level: a normal-form argument has no such node
  // below it). Answers the argument.
  DagNode*
  foldArgument()
  {
    DagNode* a = getArgument();
    return a->symbol() == DagNode::symbol() ? foldBelow() : a;
  }

  // Rebuilds the cell of `old` in place as s^count(argument), running the
  // old node's destructor first when it has one; `old` keeps its MARKED
  // bit and nothing else.
  static S_DagNode* overwrite(DagNode* old, Symbol* symbol, std::uint64_t count, DagNode* argument);
  static S_DagNode* overwrite(DagNode* old, Symbol* symbol, const mpz_class& count, DagNode* argument);
  static S_DagNode* overwrite(DagNode* old, Symbol* symbol, mpz_class&& count, DagNode* argument);

  // Takes the clone flags and the sort of `original`.
  void copyCloneInfoFrom(const DagNode* original) { copyCloneInfo(original, getFlags() & CALL_DTOR); }

  // Replaces the argument of a node under construction or rewriting
  // (user strategies replace it by its reducible copy).
  void setArgument(DagNode* argument);

private:
  // Whether the count is kept as described above (for checks): at least
  // 1, in the node below SMALL_LIMIT, else in a heap integer the cell
  // frees.
  bool countInForm() const;
  DagNode* foldBelow();
  void setSmallCount(std::uint64_t count);
  void setCount(const mpz_class& count);
  // Adds the other node's count to this node's.
  void addCountOf(const S_DagNode* other);
  void releaseBigCount();
  // A new node with this node's symbol and count over `argument`.
  S_DagNode* withArgument(DagNode* argument) const;
  // The instance over an instantiated argument, folded one level; its
  // base sort is computed when the argument is ground.
  DagNode* instanceOver(DagNode* newArgument) const;
};

// Iterates over the one argument of an S node.
class S_DagArgumentIterator : public RawDagArgumentIterator
{
public:
  explicit S_DagArgumentIterator(DagNode* argument) : current(argument) {}

  bool valid() const override { return current != nullptr; }
  DagNode* argument() const override { return current; }
  void next() override { current = nullptr; }

private:
  DagNode* current;
};

inline
S_DagNode::S_DagNode(Symbol* symbol, std::uint64_t count, DagNode* argument)
  : DagNode(symbol)
{
  theoryWord(0).node = argument;
  if (count < SMALL_LIMIT)
    theoryWord(1).bits = count;
  else
    {
      theoryWord(1).pointer = new mpz_class(static_cast<unsigned long>(count));
      setTheoryByte(1);
      setCallDtor();
    }
  QUIVE_ASSERT(countInForm());
}

inline int
S_DagNode::compareCounts(const S_DagNode* other) const
{
  if (hasSmallCount())
    {
      if (other->hasSmallCount())
        {
          std::uint64_t a = getSmallCount();
          std::uint64_t b = other->getSmallCount();
          return a < b ? -1 : (a > b ? 1 : 0);
        }
      return -1;
    }
  if (other->hasSmallCount())
    return 1;
  return cmp(getBigCount(), other->getBigCount());
}

#endif
