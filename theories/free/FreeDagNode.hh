// The dag node of a free-symbol application.
//
// The node adds no fields to its cell; it gives the three theory words this
// use, decided by the top symbol's arity alone (nothing in the node records
// it):
// - arity 0 to 3: the arguments sit inline in words 0, 1 and 2, in order;
// - arity 4 and more: word 0 points to a heap array of the arguments and
//   the cell carries CALL_DTOR, so that the collector frees the array
//   before the cell is reused.
// Wherever word 2 holds no argument (every arity but exactly 3) it caches
// the node's 64-bit hash value, and HASH_VALID says that it is filled.
// Marking follows the last argument by iteration; hashing, comparison, the
// eager copies, ground sorts, variable collection and indexing and
// instantiation recurse to a bounded depth and continue on an explicit
// stack below it, so dags nested deeply in any argument position need no
// deep machine stack. (The solved forms and the occurs check of
// unification still recurse.)
#ifndef QUIVE_THEORIES_FREE_FREE_DAG_NODE_HH
#define QUIVE_THEORIES_FREE_FREE_DAG_NODE_HH

#include <cstddef>
#include <cstring>

#include "core/DagNode.hh"
#include "core/RawDagArgumentIterator.hh"

class FreeSymbol;
class VariableDagNode;

// The argument arrays of free nodes of arity above the inline limit. Each
// array is preceded by a word holding its length; freed arrays of each
// length up to NR_LISTS - 1 wait on a list of their own for the next node
// of that length, so that making and freeing one is a few moves where the
// general heap's calls cost more than building the node. Blocks for new
// arrays are carved from chunks that are never given back. Longer arrays,
// and every array in builds with the address sanitizer (which then sees
// each one), come from the general heap.
class FreeArgumentArrays
{
public:
  static DagNode** allocate(int length);
  // An array of `length` arguments is handed back.
  static void release(DagNode** array, int length);
  // The same for the array of a dead node that the collector sweeps: that
  // array was last touched long ago, and reading its length word would
  // wait for memory. It is fetched now and released a few such arrays
  // later, once it has arrived.
  static void releaseLater(DagNode** array);

private:
  static constexpr int NR_LISTS = 64;
  static constexpr std::size_t CHUNK_WORDS = 1 << 14;
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool POOLED = false;
#else
  static constexpr bool POOLED = true;
#endif
  union Word
  {
    std::size_t length;
    Word* next;
    DagNode* node;
  };
  [[gnu::noinline]] static DagNode** allocateFresh(int length);
  static constexpr int NR_DELAYED = 8;

  // Per length, the first free array (at its first argument word).
  static inline Word* freeLists[NR_LISTS] = {};
  static inline Word* chunkNext = nullptr;
  static inline Word* chunkEnd = nullptr;
  // Arrays of dead nodes waiting to be released, in a ring.
  static inline DagNode** delayed[NR_DELAYED] = {};
  static inline unsigned int nextDelayed = 0;
};

inline DagNode**
FreeArgumentArrays::allocate(int length)
{
  if (POOLED && length < NR_LISTS)
    {
      if (Word* w = freeLists[length])
        {
          freeLists[length] = w->next;
          return reinterpret_cast<DagNode**>(w);
        }
    }
  return allocateFresh(length);
}

inline void
FreeArgumentArrays::release(DagNode** array, int length)
{
  Word* w = reinterpret_cast<Word*>(array);
  if (POOLED && length < NR_LISTS)
    {
      w->next = freeLists[length];
      freeLists[length] = w;
      return;
    }
  ::operator delete(static_cast<void*>(w - 1));
}

inline void
FreeArgumentArrays::releaseLater(DagNode** array)
{
  __builtin_prefetch(array - 1, 1);
  unsigned int i = nextDelayed;
  DagNode** ready = delayed[i];
  delayed[i] = array;
  nextDelayed = (i + 1) % NR_DELAYED;
  if (ready != nullptr)
    release(ready, static_cast<int>(reinterpret_cast<Word*>(ready)[-1].length));
}

class FreeDagNode : public DagNode
{
public:
  static constexpr int MAX_INLINE_ARITY = 3;

  // A fresh node: flags clear (CALL_DTOR and a new argument array for arity
  // 4 and more), sort index -1; the caller fills the arguments.
  explicit FreeDagNode(Symbol* symbol);
  // The same with a sort index already known.
  FreeDagNode(Symbol* symbol, int sortIndex);
  // A fresh node of a symbol known to take at most MAX_INLINE_ARITY
  // arguments, so that no arity test is needed.
  struct InlineArity
  {
  };
  FreeDagNode(Symbol* symbol, InlineArity) : DagNode(symbol) {}
  ~FreeDagNode() override;

  // Whether a node is exactly a free dag node, which the reduction loop and
  // the explicit-stack walks of this theory take over rather than calling
  // its own operation. The first word of every cell is its node's
  // virtual-table pointer; it is compared with that of a free dag node,
  // read once from a node made for the purpose. (Before that is done, in
  // static initialisation, every node counts as another class, which only
  // sends it through its virtual operations.)
  static bool
  isFreeNode(const DagNode* d)
  {
    const void* word;
    std::memcpy(&word, static_cast<const void*>(d), sizeof(word));
    return word == virtualTableWord;
  }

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
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;

  FreeSymbol* symbol() const;
  int getArity() const { return DagNode::symbol()->getArity(); }
  DagNode* getArgument(int i) const { return argumentArray()[i]; }
  DagNode** argumentArray() { return argumentArray(getArity()); }
  DagNode* const* argumentArray() const { return const_cast<FreeDagNode*>(this)->argumentArray(getArity()); }
  // The argument storage of a node known to have this arity.
  DagNode**
  argumentArray(int arity)
  {
    return arity > MAX_INLINE_ARITY ? theoryWord(0).nodes : inlineArguments();
  }
  DagNode** inlineArguments() { return reinterpret_cast<DagNode**>(&theoryWord(0)); }
  // The argument storage of any free node, inline or external by its
  // symbol's arity.
  static DagNode**
  argumentArrayOf(DagNode* node)
  {
    return static_cast<FreeDagNode*>(node)->argumentArray();
  }

  // Rebuilds the cell of `old` in place as a fresh node of `symbol` (flags
  // clear but for the cell's MARKED bit, sort -1), running the old node's
  // destructor first when it has one; the caller fills the arguments.
  static FreeDagNode*
  overwrite(DagNode* old, Symbol* symbol)
  {
    std::uint8_t marked = prepareToOverwriteLive(old);
    FreeDagNode* d = new (old) FreeDagNode(symbol);
    d->setFlags(marked);
    return d;
  }

  // The same for a symbol known to take its arguments inline.
  static FreeDagNode*
  overwriteInline(DagNode* old, Symbol* symbol)
  {
    std::uint8_t marked = prepareToOverwrite(old);
    FreeDagNode* d = new (old) FreeDagNode(symbol, InlineArity());
    d->setFlags(marked);
    return d;
  }

  // prepareToOverwrite for a cell that holds a live node, as a redex does.
  // Its argument array was just read and is released at once, to be taken
  // by the next node of its length, not delayed as the destructor delays
  // the arrays of swept nodes; and as the node's symbol is alive, the
  // array's length is its arity.
  static std::uint8_t
  prepareToOverwriteLive(DagNode* old)
  {
    std::uint8_t flags = old->getFlags();
    if (flags & CALL_DTOR)
      destroyLive(old);
    return flags & MARKED;
  }
  [[gnu::noinline]] static void destroyLive(DagNode* old);

  // overwriteWithClone without the call for a node whose arguments are in
  // its cell: a collapse to a bound free node is then a few moves.
  void cloneOver(DagNode* old);

  // DagNode::equal without the call for two free constants.
  static bool
  equalDags(const DagNode* a, const DagNode* b)
  {
    if (a == b)
      return true;
    Symbol* s = a->symbol();
    if (s != b->symbol())
      return false;
    return (isFreeNode(a) && s->getArity() == 0) || a->compareArguments(b) == 0;
  }

  // Takes the clone flags and the sort of `original`.
  void
  copyCloneInfoFrom(const DagNode* original)
  {
    copyCloneInfo(original, getArity() > MAX_INLINE_ARITY ? CALL_DTOR : 0);
  }

  // Forgets the cached hash value, for the one operation that changes the
  // arguments of an existing node (user strategies replace an argument by
  // its reducible copy).
  void invalidateHash() { clearFlags(HASH_VALID); }

private:
  static const void* const virtualTableWord;

  // Answers of checkAndPurify.
  enum PurifyResult
  {
    PURIFY_FAILED,
    PURIFY_UNCHANGED,
    PURIFY_COPIED
  };

  // The occurs check of this node against the variable about to be bound to
  // it, purifying aliens on the way; a copy made is handed back.
  int checkAndPurify(const VariableDagNode* variable,
                     UnificationContext& solution,
                     PendingUnificationStack& pending,
                     DagNode*& purified);

  // Walks the free nodes below this one on an explicit stack: `visit(a)` is
  // asked of each argument a of a walked node and answers true when a is a
  // free node to walk in turn; for anything else it does the work itself.
  template<class Visit>
  void walkArgumentsIteratively(Visit visit);

  // The recursive forms of hashing, comparison and the eager copies hand
  // over to the iterative ones once they are nested deeply.
  std::uint64_t computeHash();
  std::uint64_t computeHashIteratively();
  int compareArgumentsRecursively(const DagNode* other) const;
  int compareArgumentsIteratively(const DagNode* other) const;
  DagNode* copyEagerUnreducedIteratively();
  void clearCopyPointersIteratively();
  int computeGroundSubtermSortsRecursively();
  int computeGroundSubtermSortsIteratively();

  void
  cacheHash(std::uint64_t h, int arity)
  {
    if (arity != MAX_INLINE_ARITY)
      {
        theoryWord(2).bits = h;
        setFlags(HASH_VALID);
      }
  }
};

// Iterates over the argument storage of a free node.
class FreeDagArgumentIterator : public RawDagArgumentIterator
{
public:
  FreeDagArgumentIterator(DagNode** first, int count) : position(first), remaining(count) {}

  bool valid() const override { return remaining > 0; }
  DagNode* argument() const override { return *position; }
  void
  next() override
  {
    ++position;
    --remaining;
  }

private:
  DagNode** position;
  int remaining;
};

inline
FreeDagNode::FreeDagNode(Symbol* symbol)
  : DagNode(symbol)
{
  int arity = symbol->getArity();
  if (arity > MAX_INLINE_ARITY)
    {
      theoryWord(0).nodes = FreeArgumentArrays::allocate(arity);
      setCallDtor();
    }
}

inline
FreeDagNode::FreeDagNode(Symbol* symbol, int sortIndex)
  : DagNode(symbol, sortIndex)
{
  int arity = symbol->getArity();
  if (arity > MAX_INLINE_ARITY)
    {
      theoryWord(0).nodes = FreeArgumentArrays::allocate(arity);
      setCallDtor();
    }
}

template<class Visit>
void
FreeDagNode::walkArgumentsIteratively(Visit visit)
{
  Vector<FreeDagNode*> stack;
  stack.append(this);
  while (!stack.empty())
    {
      FreeDagNode* n = stack[stack.length() - 1];
      stack.contractTo(stack.length() - 1);
      int arity = n->getArity();
      DagNode** args = n->argumentArray(arity);
      for (int i = 0; i < arity; ++i)
        {
          if (visit(args[i]))
            stack.append(static_cast<FreeDagNode*>(args[i]));
        }
    }
}

inline void
FreeDagNode::cloneOver(DagNode* old)
{
  Symbol* s = DagNode::symbol();
  if (s->getArity() > MAX_INLINE_ARITY)
    {
      FreeDagNode::overwriteWithClone(old);
      return;
    }
  std::uint8_t marked = prepareToOverwrite(old);
  FreeDagNode* d = new (old) FreeDagNode(s, InlineArity());
  d->copyCloneInfo(this, marked);
  // All three words, whatever the arity: a fixed copy is two moves, and
  // the words past the arity are never read.
  std::memcpy(static_cast<void*>(d->inlineArguments()), static_cast<const void*>(inlineArguments()),
              MAX_INLINE_ARITY * sizeof(DagNode*));
}

#endif
