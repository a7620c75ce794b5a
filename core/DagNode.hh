// The run-time form of a term: a node of a dag in which equal subterms may
// be shared.
//
// Every node lives in one 48-byte cell of the collector (DagMemory) and is
// never freed on its own. The cell holds, in order: the virtual-table
// pointer, the top symbol (a forwarding pointer to a copy while COPIED is
// set), three words that belong to the node's theory, the 16-bit sort index
// (-1 until computed), one byte for the theory and the flag byte. Every
// theory's node class adds no fields and must fit in the cell; a theory may
// change the class of a node in place, within its cell.
#ifndef QUIVE_CORE_DAG_NODE_HH
#define QUIVE_CORE_DAG_NODE_HH

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <new>

#include "core/memory/DagMemory.hh"
#include "core/RawDagArgumentIterator.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class ExtensionInfo;
class NarrowingVariableInfo;
class PendingUnificationStack;
class RedexPosition;
class RewritingContext;
class SortBdds;
class Subproblem;
class Substitution;
class UnificationContext;

class DagNode
{
public:
  enum Flags
  {
    // In equational normal form.
    REDUCED = 0x01,
    // The symbol word forwards to a copy made by copyEagerUnreduced.
    COPIED = 0x02,
    // No rule applies here (in variant search: no variant equation applies
    // here or below).
    UNREWRITABLE = 0x04,
    // Nothing below can be rewritten; redex stacking skips the node.
    UNSTACKABLE = 0x08,
    // No variables below, and the sort is computed.
    GROUND = 0x10,
    // The hash value is cached in theory word 2.
    HASH_VALID = 0x20,
    // Reached by the current mark phase.
    MARKED = 0x40,
    // The node owns storage outside its cell: its destructor must run
    // before the cell is reused.
    CALL_DTOR = 0x80,
    // The flags a clone copies.
    CLONE_FLAGS = REDUCED | UNREWRITABLE | UNSTACKABLE | GROUND
  };

  // Results of computeGroundSubtermSorts.
  enum GroundResult
  {
    GROUND_SORTS_DONE = 0,
    NOT_GROUND = 1,
    UNIFICATION_UNSUPPORTED = 2
  };

  // One theory word: arguments, an argument array, a cached hash or a value.
  union TheoryWord
  {
    DagNode* node;
    DagNode** nodes;
    void* pointer;
    std::int64_t integer;
    std::uint64_t bits;
    double real;
    std::int32_t halves[2];
  };

  explicit DagNode(Symbol* symbol, int sortIndex = Sort::SORT_UNKNOWN)
    : topSymbol(symbol),
      sortIndex(static_cast<std::int16_t>(sortIndex)),
      theoryByte(0),
      flags(0)
  {
  }
  virtual ~DagNode() = default;

  // Cells come from the collector; nodes are never deleted one by one.
  static void* operator new([[maybe_unused]] std::size_t size) { return DagMemory::allocateCell(); }
  // Builds a node in an existing cell (rewriting in place).
  static void* operator new(std::size_t, DagNode* place) { return place; }
  static void operator delete(void*) {}
  static void operator delete(void*, DagNode*) {}

  // ---- The theory contract ----
  // A theory's node class implements the pure operations (= 0); theories
  // with unification, narrowing or matching with extension override the
  // others. They stand in the order of their table slots. Every DagNode*
  // handed out is a collector cell: nobody deletes it, and a new node must
  // be reachable from a root before the next collection point.

  // A new iterator over the arguments, deleted by the caller; null for none.
  virtual RawDagArgumentIterator* arguments() = 0;
  // The structural hash, started from the top symbol's hash value.
  virtual std::uint64_t hashValue() = 0;
  // Negative, 0 or positive; `other` has the same top symbol.
  virtual int compareArguments(const DagNode* other) const = 0;
  // Makes the cell `old` a copy of this node (rewriting in place): runs
  // prepareToOverwrite on it and keeps its MARKED bit (copyCloneInfo).
  virtual void overwriteWithClone(DagNode* old) = 0;
  // A new node with this node's arguments, sort and clone flags.
  virtual DagNode* makeClone() = 0;
  // A new node with argument `argIndex` replaced; used to rebuild the path
  // above a rule rewrite.
  virtual DagNode* copyWithReplacement(int argIndex, DagNode* replacement) = 0;
  // A new node with the arguments that `count` stacked positions from
  // `first` (children of this node) replaced by their nodes.
  virtual DagNode* copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count) = 0;
  // Pushes one redex position per argument that rule rewriting may enter,
  // skipping UNSTACKABLE arguments and, with `respectFrozen`, frozen ones.
  virtual void stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen) = 0;
  // For unification: sorts a ground dag and flags it GROUND; answers a
  // GroundResult (the base warns and answers UNIFICATION_UNSUPPORTED).
  virtual int computeGroundSubtermSorts();
  // Unifies this non-ground node with `other` modulo the theory, binding
  // into `solution` or deferring to `pending`; false when it cannot.
  virtual bool computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending);
  // Adds the indices of the variables below (GROUND subterms skipped).
  virtual void insertVariables(NatSet& occurs);
  // The instance under `substitution`, or null when nothing below changes.
  virtual DagNode* instantiate(const Substitution& substitution);
  // As instantiate, variables in eager positions taking `eagerCopies`.
  virtual DagNode* instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies);
  // Numbers the variables below for narrowing; true when all is ground.
  virtual bool indexVariables(NarrowingVariableInfo& indices, int baseIndex);
  // The instance with argument `argIndex` replaced by `replacement`.
  virtual DagNode* instantiateWithReplacement(const Substitution& substitution,
                                              const Vector<DagNode*>* eagerCopies,
                                              int argIndex,
                                              DagNode* replacement);
  // Matching with extension: binds variable `index` to part of this node,
  // recording the rest in `extensionInfo`.
  virtual bool matchVariableWithExtension(int index,
                                          const Sort* sort,
                                          Substitution& solution,
                                          Subproblem*& returnedSubproblem,
                                          ExtensionInfo* extensionInfo);
  // After a match with extension: overwrites the matched part in place, or
  // builds a new node from the replacement and the unmatched part.
  virtual void partialReplace(DagNode* replacement, ExtensionInfo* extensionInfo);
  virtual DagNode* partialConstruct(DagNode* replacement, ExtensionInfo* extensionInfo);
  // A new extension record for matching at this node, owned by the caller;
  // null for a theory without extension.
  virtual ExtensionInfo* makeExtensionInfo();
  // Marks all arguments but one through mark() and answers that one (or
  // null), which the collector marks in turn; while a collection marks,
  // mark() only puts a node on the collector's stack. Called by the
  // collector only, once per node it marks.
  virtual DagNode* markArguments() = 0;
  // A new node whose eager, unreduced arguments are copied (once each,
  // leaving forwarding pointers) and the rest shared; for eager rhs variables.
  virtual DagNode* copyEagerUnreduced() = 0;
  // Undoes the forwarding of copyEagerUnreduced below this node.
  virtual void clearCopyPointers() = 0;

  // ---- Theory-independent operations ----

  Symbol* symbol() const { return topSymbol; }
  int getSortIndex() const { return sortIndex; }
  void setSortIndex(int index) { sortIndex = static_cast<std::int16_t>(index); }
  // The node's sort, null while it is not computed.
  Sort* getSort() const;
  // The sort test against `sort` (in the node's kind).
  bool leq(const Sort* sort) const { return ::leq(sortIndex, sort); }

  std::uint8_t getFlags() const { return flags; }
  bool isFlagged(int flag) const { return (flags & flag) != 0; }
  void setFlags(int newFlags) { flags |= static_cast<std::uint8_t>(newFlags); }
  void clearFlags(int oldFlags) { flags &= static_cast<std::uint8_t>(~oldFlags); }
  bool isReduced() const { return (flags & REDUCED) != 0; }
  void setReduced() { flags |= REDUCED; }
  bool isUnrewritable() const { return (flags & UNREWRITABLE) != 0; }
  void setUnrewritable() { flags |= UNREWRITABLE; }
  bool isUnstackable() const { return (flags & UNSTACKABLE) != 0; }
  void setUnstackable() { flags |= UNSTACKABLE; }
  bool isGround() const { return (flags & GROUND) != 0; }
  void setGround() { flags |= GROUND; }
  bool isCopied() const { return (flags & COPIED) != 0; }
  bool isMarked() const { return (flags & MARKED) != 0; }
  bool needsDestruction() const { return (flags & CALL_DTOR) != 0; }
  void setCallDtor() { flags |= CALL_DTOR; }
  std::uint8_t getTheoryByte() const { return theoryByte; }
  void setTheoryByte(std::uint8_t value) { theoryByte = value; }

  // While COPIED is set the symbol word forwards to the copy.
  DagNode* getForwardingPointer() const { return reinterpret_cast<DagNode*>(topSymbol); }
  void setForwardingPointer(DagNode* copy);
  // Clears COPIED and takes the symbol back from the copy.
  void restoreFromCopy();

  // Negative, 0 or positive; distinct top symbols compare by their order.
  int compare(const DagNode* other) const;
  bool equal(const DagNode* other) const;

  // Marks this node and everything below it as live.
  void mark();

  // Calls visit(d) on `root` and on every node d below it for which
  // needsVisit(d) holds, arguments before the nodes above them and left to
  // right, keeping the walk on an explicit stack; the walk does not go
  // below a node that needs no visit. For operations that recurse and
  // remember their result in each node: once everything below a node is
  // visited, the operation on the node recurses no deeper than one level.
  template<class NeedsVisit, class Visit>
  static void visitBottomUp(DagNode* root, NeedsVisit needsVisit, Visit visit);

  // The copy of this dag that the copying under way makes: made by
  // copyEagerUnreduced and recorded as the forwarding pointer on the first
  // request, the recorded one after.
  DagNode* forwardedCopy();
  // A dag equal to this one that can be reduced in place without changing
  // any dag that shares its parts: this one when it is reduced, else a copy
  // of its eager unreduced parts (the forwarding pointers cleared again).
  DagNode* makeReducibleCopy();
  // Gives this node, whose arguments are sorted, its sort as the unique
  // sort index of `s` (its symbol) directs: that index, the base sort
  // lowered by the membership axioms, or the base sort, which
  // `baseSort(this)` sets (the symbol's computeBaseSort, or a theory's
  // inlined form of it).
  template<class BaseSort>
  void setSortFromUniqueIndex(Symbol* s, RewritingContext& context, BaseSort baseSort);
  void setSortFromUniqueIndex(RewritingContext& context);

  bool checkSortOrDefer(const Sort* boundSort, Subproblem*& returnedSubproblem);
  bool checkSortApplyingMemberships(const Sort* boundSort, RewritingContext& context);
  bool matchVariable(int index,
                     const Sort* sort,
                     bool copyToAvoidOverwriting,
                     Substitution& solution,
                     Subproblem*& returnedSubproblem,
                     ExtensionInfo* extensionInfo);
  bool computeSolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending);
  void computeGeneralizedSort(const SortBdds& sortBdds, const Vector<int>& realToBdd, Vector<Bdd>& generalizedSort);
  void appendGeneralizedSort(const SortBdds& sortBdds, const Vector<int>& realToBdd, Vector<Bdd>& generalizedSort);
  bool reducibleByVariantEquation(RewritingContext& context);

protected:
  TheoryWord& theoryWord(int i) { return theoryWords[i]; }
  const TheoryWord& theoryWord(int i) const { return theoryWords[i]; }

  // For overwriteWithClone: runs the old node's destructor when it needs one
  // and answers its MARKED bit, which the new node must keep.
  static std::uint8_t prepareToOverwrite(DagNode* old);
  // Gives this new node the clone flags and the sort of `original`, plus the
  // extra flag bits `keptFlags` (the target's MARKED bit when overwriting).
  void copyCloneInfo(const DagNode* original, std::uint8_t keptFlags = 0);
  // The ground-sort pass that theories share (a computeGroundSubtermSorts
  // body): each of the nrArgs arguments argumentAt(0), ... that is not
  // ground with its sort known already is sorted in turn; once all are
  // ground, this node gets its base sort and the GROUND flag.
  template<class ArgumentAt>
  int computeGroundSortsOfArguments(int nrArgs, ArgumentAt argumentAt);
  // The indexVariables pass that theories share, over the same arguments:
  // each one not ground yet is indexed, and flagged GROUND when nothing
  // below it is a variable; true when that holds of every argument.
  template<class ArgumentAt>
  bool indexVariablesOfArguments(int nrArgs, ArgumentAt argumentAt, NarrowingVariableInfo& indices, int baseIndex);

private:
  friend class DagMemory;

  Symbol* topSymbol;
  TheoryWord theoryWords[3];
  std::int16_t sortIndex;
  std::uint8_t theoryByte;
  std::uint8_t flags;
};

static_assert(sizeof(DagNode) == DagMemory::CELL_SIZE, "a dag node is one 48-byte cell");
static_assert(DagNode::MARKED == DagMemory::MARKED && DagNode::CALL_DTOR == DagMemory::CALL_DTOR);

inline int
DagNode::compare(const DagNode* other) const
{
  if (this == other)
    return 0;
  Symbol* s = other->topSymbol;
  return topSymbol == s ? compareArguments(other) : topSymbol->compare(s);
}

inline bool
DagNode::equal(const DagNode* other) const
{
  return this == other || (topSymbol == other->topSymbol && compareArguments(other) == 0);
}

// A theory's markArguments marks all but one argument through mark() and
// hands the last one back. While a collection marks, mark() only pushes the
// node on the collector's mark stack (it may be marked already), so nothing
// recurses; outside one it marks the node and everything below it before it
// returns.
inline void
DagNode::mark()
{
  if (DagMemory::marking)
    DagMemory::pushMark(this);
  else
    DagMemory::markFrom(this);
}

template<class ArgumentAt>
inline int
DagNode::computeGroundSortsOfArguments(int nrArgs, ArgumentAt argumentAt)
{
  bool nonGround = false;
  for (int i = 0; i < nrArgs; ++i)
    {
      DagNode* a = argumentAt(i);
      if (a->isGround() && a->getSortIndex() != Sort::SORT_UNKNOWN)
        continue;
      int r = a->computeGroundSubtermSorts();
      if (r == UNIFICATION_UNSUPPORTED)
        return UNIFICATION_UNSUPPORTED;
      if (r == NOT_GROUND)
        nonGround = true;
    }
  if (nonGround)
    return NOT_GROUND;
  topSymbol->computeBaseSort(this);
  setGround();
  return GROUND_SORTS_DONE;
}

template<class ArgumentAt>
inline bool
DagNode::indexVariablesOfArguments(int nrArgs, ArgumentAt argumentAt, NarrowingVariableInfo& indices, int baseIndex)
{
  bool ground = true;
  for (int i = 0; i < nrArgs; ++i)
    {
      DagNode* a = argumentAt(i);
      if (a->isGround())
        continue;
      if (a->indexVariables(indices, baseIndex))
        a->setGround();
      else
        ground = false;
    }
  return ground;
}

// A node reached twice before its visit (shared below two nodes on the
// stack) is visited once: the test is made again just before the visit.
template<class NeedsVisit, class Visit>
void
DagNode::visitBottomUp(DagNode* root, NeedsVisit needsVisit, Visit visit)
{
  struct Frame
  {
    DagNode* node;
    RawDagArgumentIterator* arguments;
  };
  Vector<Frame> stack;
  stack.append({root, root->arguments()});
  while (!stack.empty())
    {
      int top = stack.length() - 1;
      RawDagArgumentIterator* a = stack[top].arguments;
      if (a != nullptr && a->valid())
        {
          DagNode* d = a->argument();
          a->next();
          if (needsVisit(d))
            stack.append({d, d->arguments()});
          continue;
        }
      DagNode* d = stack[top].node;
      delete a;
      stack.contractTo(top);
      if (d == root || needsVisit(d))
        visit(d);
    }
}

template<class BaseSort>
inline void
DagNode::setSortFromUniqueIndex(Symbol* s, RewritingContext& context, BaseSort baseSort)
{
  int unique = s->getUniqueSortIndex();
  if (unique > 0)
    setSortIndex(unique);
  else if (unique == Symbol::SORT_NEEDS_MEMBERSHIPS)
    s->computeSortWithConstraints(this, context);
  else
    baseSort(this);
}

inline void
DagNode::setSortFromUniqueIndex(RewritingContext& context)
{
  Symbol* s = topSymbol;
  setSortFromUniqueIndex(s, context, [s](DagNode* d) { s->computeBaseSort(d); });
}

inline void
DagNode::setForwardingPointer(DagNode* copy)
{
  topSymbol = reinterpret_cast<Symbol*>(copy);
  flags |= COPIED;
}

inline DagNode*
DagNode::forwardedCopy()
{
  if (flags & COPIED)
    return getForwardingPointer();
  DagNode* copy = copyEagerUnreduced();
  setForwardingPointer(copy);
  return copy;
}

inline void
DagNode::restoreFromCopy()
{
  topSymbol = getForwardingPointer()->topSymbol;
  flags &= ~COPIED;
}

inline std::uint8_t
DagNode::prepareToOverwrite(DagNode* old)
{
  std::uint8_t marked = old->flags & MARKED;
  if (old->flags & CALL_DTOR)
    old->~DagNode();
  return marked;
}

inline void
DagNode::copyCloneInfo(const DagNode* original, std::uint8_t keptFlags)
{
  flags = static_cast<std::uint8_t>((original->flags & CLONE_FLAGS) | keptFlags);
  sortIndex = original->sortIndex;
}

// The dag in its module's own syntax (a plain prefix form for modules
// without a printer); "(null DagNode*)" for a null pointer.
std::ostream& operator<<(std::ostream& s, const DagNode* dagNode);

#endif
