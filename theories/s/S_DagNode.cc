// S dag nodes: counts, hashing, ordering, copies, instantiation and the
// extension protocol.
#include "theories/s/S_DagNode.hh"

#include <utility>

#include "core/memory/HashMixing.hh"
#include "core/RedexPosition.hh"
#include "core/Substitution.hh"
#include "foundation/Assert.hh"
#include "theories/s/S_ExtensionInfo.hh"
#include "theories/s/S_Subproblem.hh"
#include "theories/s/S_Symbol.hh"

// Keeps a tower's count in one of two forms and moves between them as counts grow or shrink. Later
// changes of form go through setCount and releaseBigCount, which keep the count word, the theory
// byte and CALL_DTOR in step. Copies share the argument through withArgument, and instances also
// go through instanceOver, which folds and sorts them. In matching with extension, the unmatched
// count is left in the S_ExtensionInfo, and partialReplace or partialConstruct then builds the
// rest of the tower from it. The assertion makes the casts between std::uint64_t and unsigned long
// lossless.
static_assert(sizeof(unsigned long) == sizeof(std::uint64_t), "GMP takes 64-bit counts as unsigned long");

S_DagNode::S_DagNode(Symbol* symbol, const mpz_class& count, DagNode* argument)
  : DagNode(symbol)
{
  theoryWord(0).node = argument;
  // The bound is exclusive: 2^62 - 1 stays in the word, while 2^62 itself gets a heap integer.
  if (count < SMALL_LIMIT)
    theoryWord(1).bits = count.get_ui();
  else
    {
      theoryWord(1).pointer = new mpz_class(count);
      setTheoryByte(1);
      setCallDtor();
    }
  QUIVE_ASSERT(countInForm());
}

S_DagNode::S_DagNode(Symbol* symbol, mpz_class&& count, DagNode* argument)
  : DagNode(symbol)
{
  theoryWord(0).node = argument;
  if (count < SMALL_LIMIT)
    theoryWord(1).bits = count.get_ui();
  else
    {
      // Only a big count is moved from; a small one is read and the caller's integer keeps its
      // value.
      theoryWord(1).pointer = new mpz_class(std::move(count));
      setTheoryByte(1);
      setCallDtor();
    }
  QUIVE_ASSERT(countInForm());
}

S_DagNode::~S_DagNode()
{
  // The symbol may be gone by the time a dead cell is swept; only the
  // theory byte is consulted.
  if (!hasSmallCount())
    delete static_cast<mpz_class*>(theoryWord(1).pointer);
}

S_Symbol*
S_DagNode::symbol() const
{
  return static_cast<S_Symbol*>(DagNode::symbol());
}

//
// Counts.
//

const mpz_class&
S_DagNode::getCount(mpz_class& scratch) const
{
  // For a small count the result refers to the caller's scratch, so it is good only as long as
  // scratch lives and is not reassigned.
  if (hasSmallCount())
    {
      scratch = static_cast<unsigned long>(getSmallCount());
      return scratch;
    }
  return getBigCount();
}

mpz_class
S_DagNode::getCount() const
{
  if (hasSmallCount())
    return mpz_class(static_cast<unsigned long>(getSmallCount()));
  return getBigCount();
}

// Leaves the node marked as small while word 1 still holds the freed pointer, so callers must
// store a new count there at once. Does nothing when the count is already small.
void
S_DagNode::releaseBigCount()
{
  if (!hasSmallCount())
    {
      delete static_cast<mpz_class*>(theoryWord(1).pointer);
      setTheoryByte(0);
      clearFlags(CALL_DTOR);
    }
}

void
S_DagNode::setSmallCount(std::uint64_t count)
{
  if (count < SMALL_LIMIT)
    {
      releaseBigCount();
      theoryWord(1).bits = count;
    }
  else
    setCount(mpz_class(static_cast<unsigned long>(count)));
  QUIVE_ASSERT(countInForm());
}

// Handles each change of form: to small frees any heap integer, small to big allocates one, and
// big to big assigns into the existing integer, whose byte and flag are already right.
void
S_DagNode::setCount(const mpz_class& count)
{
  if (count < SMALL_LIMIT)
    {
      releaseBigCount();
      theoryWord(1).bits = count.get_ui();
    }
  else if (hasSmallCount())
    {
      theoryWord(1).pointer = new mpz_class(count);
      setTheoryByte(1);
      setCallDtor();
    }
  else
    *static_cast<mpz_class*>(theoryWord(1).pointer) = count;
  QUIVE_ASSERT(countInForm());
}

bool
S_DagNode::countInForm() const
{
  if (hasSmallCount())
    return getSmallCount() >= 1 && getSmallCount() < SMALL_LIMIT;
  return getBigCount() >= SMALL_LIMIT && (getFlags() & CALL_DTOR) != 0;
}

// Two small counts are each below 2^62, so their sum stays below 2^63 and cannot wrap;
// setSmallCount still moves it to the heap when it reaches 2^62.
void
S_DagNode::addCountOf(const S_DagNode* other)
{
  if (hasSmallCount() && other->hasSmallCount())
    setSmallCount(getSmallCount() + other->getSmallCount());
  else
    {
      mpz_class a;
      mpz_class b;
      setCount(getCount(a) + other->getCount(b));
    }
}

// Called by foldArgument once the argument is known to have this node's symbol, which makes the
// cast valid. For example, s^2 over s^3(t) becomes s^5(t). The lower node is left unchanged, since
// other nodes may share it.
DagNode*
S_DagNode::foldBelow()
{
  S_DagNode* below = static_cast<S_DagNode*>(getArgument());
  // The sum means something only when both counts are small; otherwise a word holds a pointer, and
  // the test below discards the result. Unsigned addition keeps that harmless.
  std::uint64_t sum = getSmallCount() + below->getSmallCount();
  if (hasSmallCount() && below->hasSmallCount() && sum < SMALL_LIMIT)
    theoryWord(1).bits = sum;
  else
    addCountOf(below);
  QUIVE_ASSERT(countInForm());
  DagNode* a = below->getArgument();
  theoryWord(0).node = a;
  clearFlags(HASH_VALID);
  return a;
}

// Neither folds nor touches the sort; a caller that supplies an argument topped by the same symbol
// must fold afterwards.
void
S_DagNode::setArgument(DagNode* argument)
{
  theoryWord(0).node = argument;
  clearFlags(HASH_VALID);
}

S_DagNode*
S_DagNode::overwrite(DagNode* old, Symbol* symbol, std::uint64_t count, DagNode* argument)
{
  std::uint8_t marked = prepareToOverwrite(old);
  S_DagNode* d = new (old) S_DagNode(symbol, count, argument);
  d->setFlags(marked);
  return d;
}

S_DagNode*
S_DagNode::overwrite(DagNode* old, Symbol* symbol, const mpz_class& count, DagNode* argument)
{
  // The old node's destructor runs before count is copied, so count must not refer to an integer
  // owned by old. The flags are added after construction because the constructor starts the cell
  // afresh.
  std::uint8_t marked = prepareToOverwrite(old);
  S_DagNode* d = new (old) S_DagNode(symbol, count, argument);
  d->setFlags(marked);
  return d;
}

S_DagNode*
S_DagNode::overwrite(DagNode* old, Symbol* symbol, mpz_class&& count, DagNode* argument)
{
  std::uint8_t marked = prepareToOverwrite(old);
  S_DagNode* d = new (old) S_DagNode(symbol, std::move(count), argument);
  d->setFlags(marked);
  return d;
}

S_DagNode*
S_DagNode::withArgument(DagNode* argument) const
{
  if (hasSmallCount())
    return new S_DagNode(DagNode::symbol(), getSmallCount(), argument);
  return new S_DagNode(DagNode::symbol(), getBigCount(), argument);
}

//
// Structure.
//

RawDagArgumentIterator*
S_DagNode::arguments()
{
  return new S_DagArgumentIterator(getArgument());
}

std::uint64_t
S_DagNode::hashValue()
{
  if (isFlagged(HASH_VALID))
    return theoryWord(2).bits;
  // Both branches give the same kind of residue: a count of 2147483648 contributes 1. Shifting it
  // left by 32 keeps it clear of the low half of the symbol's hash.
  std::uint64_t countHash = hasSmallCount() ? getSmallCount() % COUNT_HASH_MODULUS
                                            : mpz_fdiv_ui(getBigCount().get_mpz_t(), COUNT_HASH_MODULUS);
  std::uint64_t h = mixHash64(DagNode::symbol()->getHashValue() ^ (countHash << 32));
  h = mixHash64(h ^ getArgument()->hashValue());
  theoryWord(2).bits = h;
  setFlags(HASH_VALID);
  return h;
}

// Counts decide first, so arguments are compared only for towers of equal height: s^2(b) comes
// before s^3(a) whatever a and b are.
int
S_DagNode::compareArguments(const DagNode* other) const
{
  const S_DagNode* o = static_cast<const S_DagNode*>(other);
  int r = compareCounts(o);
  if (r != 0)
    return r;
  return getArgument()->compare(o->getArgument());
}

void
S_DagNode::overwriteWithClone(DagNode* old)
{
  // Without this test the node would be destroyed while its own count and argument are still to be
  // read.
  if (old == this)
    return;
  S_DagNode* d = hasSmallCount() ? overwrite(old, DagNode::symbol(), getSmallCount(), getArgument())
                                 : overwrite(old, DagNode::symbol(), getBigCount(), getArgument());
  // CALL_DTOR must come from the new cell, since it tells whether this cell owns a heap integer;
  // MARKED likewise belongs to the cell and not to the node cloned.
  d->copyCloneInfo(this, d->getFlags() & (MARKED | CALL_DTOR));
}

DagNode*
S_DagNode::makeClone()
{
  S_DagNode* d = withArgument(getArgument());
  d->copyCloneInfo(this, d->getFlags() & CALL_DTOR);
  return d;
}

DagNode*
S_DagNode::copyWithReplacement(int /* argIndex */, DagNode* replacement)
{
  return withArgument(replacement);
}

DagNode*
S_DagNode::copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int /* count */)
{
  // There is only one argument, so the entry at first is the replacement and the count of entries
  // is not needed.
  return withArgument(redexStack[first].getNode());
}

void
S_DagNode::stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen)
{
  DagNode* a = getArgument();
  if ((respectFrozen && DagNode::symbol()->getFrozen().contains(0)) || a->isUnstackable())
    return;
  redexStack.append(RedexPosition(a, parentIndex, 0, 0));
}

DagNode*
S_DagNode::markArguments()
{
  return getArgument();
}

DagNode*
S_DagNode::copyEagerUnreduced()
{
  DagNode* a = getArgument();
  // Only an argument that the standard strategy would reduce and that is not yet reduced is
  // copied; otherwise the new node shares it.
  if (DagNode::symbol()->standardStrategy() && !a->isReduced())
    a = a->forwardedCopy();
  return withArgument(a);
}

void
S_DagNode::clearCopyPointers()
{
  DagNode* a = getArgument();
  if (a->isCopied())
    {
      a->restoreFromCopy();
      a->clearCopyPointers();
    }
}

void
S_DagNode::insertVariables(NatSet& occurs)
{
  DagNode* a = getArgument();
  if (!a->isGround())
    a->insertVariables(occurs);
}

//
// Instantiation.
//

DagNode*
S_DagNode::instanceOver(DagNode* newArgument) const
{
  S_DagNode* d = withArgument(newArgument);
  d->foldArgument();
  if (d->getArgument()->isGround())
    {
      DagNode::symbol()->computeBaseSort(d);
      d->setGround();
    }
  return d;
}

DagNode*
S_DagNode::instantiate(const Substitution& substitution)
{
  DagNode* a = getArgument();
  if (a->isGround())
    return nullptr;
  DagNode* n = a->instantiate(substitution);
  // Null means that instantiation changed nothing, and it is passed up so that the caller can keep
  // this node.
  return n == nullptr ? nullptr : instanceOver(n);
}

DagNode*
S_DagNode::instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies)
{
  DagNode* a = getArgument();
  if (a->isGround())
    return nullptr;
  DagNode* n = DagNode::symbol()->eagerArgument(0) ? a->instantiateWithEagerCopies(substitution, eagerCopies)
                                                   : a->instantiate(substitution);
  return n == nullptr ? nullptr : instanceOver(n);
}

DagNode*
S_DagNode::instantiateWithReplacement(const Substitution& /* substitution */,
                                      const Vector<DagNode*>* /* eagerCopies */,
                                      int /* argIndex */,
                                      DagNode* replacement)
{
  return withArgument(replacement);
}

//
// Matching with extension.
//

// A variable matched with extension takes at least one application. A
// variable that is bound already (it occurred earlier in a pattern whose
// part this is) accepts exactly a tower of this symbol over the same
// argument that is not higher than the subject.
bool
S_DagNode::matchVariableWithExtension(int index,
                                      const Sort* sort,
                                      Substitution& solution,
                                      Subproblem*& returnedSubproblem,
                                      ExtensionInfo* extensionInfo)
{
  returnedSubproblem = nullptr;
  S_ExtensionInfo* e = static_cast<S_ExtensionInfo*>(extensionInfo);
  DagNode* binding = solution.value(index);
  if (binding != nullptr)
    {
      if (binding->symbol() != DagNode::symbol())
        return false;
      S_DagNode* b = static_cast<S_DagNode*>(binding);
      // The cheap count test comes first. It also guarantees that the subtraction below cannot go
      // negative.
      if (b->compareCounts(this) > 0 || !b->getArgument()->equal(getArgument()))
        return false;
      mpz_class scratch1;
      mpz_class scratch2;
      // With subject s^5(t) and binding s^2(t), 3 applications stay unmatched; with binding s^5(t)
      // the result is 0 and the whole subject is matched.
      mpz_class left = getCount(scratch1) - b->getCount(scratch2);
      e->setFilledByMatch(true);
      e->setWholeMatched(left == 0);
      e->setUnmatchedCount(left);
      return true;
    }
  mpz_class scratch;
  // An unbound variable may take various numbers of applications, so the choice is left to the
  // subproblem, with 1 as the minimum, and the extension is marked as not yet filled.
  returnedSubproblem = new S_Subproblem(this, getCount(scratch), index, sort, e, 1);
  e->setFilledByMatch(false);
  return true;
}

void
S_DagNode::partialReplace(DagNode* replacement, ExtensionInfo* extensionInfo)
{
  // Must precede the flag clearing below, since it may set or drop CALL_DTOR, which is then
  // preserved. The unmatched count has to be at least 1, as setCount asserts. A replacement topped
  // by the same symbol is not folded here.
  setCount(static_cast<S_ExtensionInfo*>(extensionInfo)->getUnmatchedCount());
  theoryWord(0).node = replacement;
  setSortIndex(Sort::SORT_UNKNOWN);
  // A new node in all but its cell.
  clearFlags(~(MARKED | CALL_DTOR));
}

DagNode*
S_DagNode::partialConstruct(DagNode* replacement, ExtensionInfo* extensionInfo)
{
  return new S_DagNode(DagNode::symbol(), static_cast<S_ExtensionInfo*>(extensionInfo)->getUnmatchedCount(),
                       replacement);
}

ExtensionInfo*
S_DagNode::makeExtensionInfo()
{
  return new S_ExtensionInfo(this);
}
