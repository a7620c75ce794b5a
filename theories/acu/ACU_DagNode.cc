// Associative-commutative dag nodes in array form: the dag operations,
// the searches of the sorted array and the base sort.
#include "theories/acu/ACU_DagNode.hh"

#include <cstring>

#include "core/sorts/ConnectedComponent.hh"
#include "core/RedexPosition.hh"
#include "core/Substitution.hh"
#include "core/Term.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_Subproblem.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// Implements the operations on nodes that hold their arguments as an array of pairs, so that f(a,
// a, b) is {a,2},{b,1}. In normal form the pairs are strictly ascending, none is the identity or a
// nested node of the same symbol, and there are at least two copies in all. The binary searches
// and the comparison depend on that order. Methods that put in a replacement simply append it, so
// their results need normalising before they are searched. Methods that overwrite a node build the
// new one in the same storage, which keeps existing pointers to it valid.
ExtensionInfo*
ACU_BaseDagNode::makeExtensionInfo()
{
  return new ACU_ExtensionInfo(this);
}

// A tree is checked at its root only, so that a check costs no more than
// the tree operations that rely on the form.
bool
ACU_BaseDagNode::argumentsInNormalForm() const
{
  int form = getArgumentForm();
  if (form == TREE)
    {
      const ACU_TreeNode* root = static_cast<const ACU_TreeDagNode*>(this)->getRoot();
      return root != nullptr && !root->isRed() && distinctArgumentCount() >= 1;
    }
  // The label is not taken as proof: fresh and normalised arrays go through the same check of
  // their pairs.
  if (form != FRESH && form != NORMALIZED)
    return false;
  const ACU_Symbol* s = symbol();
  const ACU_DagNode* d = static_cast<const ACU_DagNode*>(this);
  const ACU_Pair* p = d->pairs();
  int n = d->length();
  // The sum is 64 bits wide, as many large multiplicities could overflow an int.
  std::int64_t total = 0;
  for (int i = 0; i < n; ++i)
    {
      // Testing for >= 0 refuses equal neighbours as well as descending ones, because duplicates
      // belong in one pair.
      if (p[i].multiplicity < 1 || p[i].dag->symbol() == s || s->isIdentity(p[i].dag) ||
          (i > 0 && p[i - 1].dag->compare(p[i].dag) >= 0))
        return false;
      total += p[i].multiplicity;
    }
  // Copies count, not pairs: {a,2} passes, whereas {a,1} is just a and fails.
  return total >= 2;
}

ACU_DagNode*
ACU_DagNode::overwrite(DagNode* old, Symbol* symbol, int nrPairs)
{
  // The flags to keep must be fetched before the constructor runs over the old node, and are put
  // back afterwards.
  std::uint8_t marked = prepareToOverwrite(old);
  ACU_DagNode* d = new (old) ACU_DagNode(symbol, nrPairs);
  d->setFlags(marked);
  return d;
}

void
ACU_DagNode::overwriteAsTree(ACU_DagNode* node, const ACU_ArgumentTree& tree)
{
  // The symbol is read first because the node is about to be replaced in its own storage.
  Symbol* s = node->DagNode::symbol();
  std::uint8_t marked = prepareToOverwrite(node);
  ACU_TreeDagNode* t = new (node) ACU_TreeDagNode(s, tree);
  t->setFlags(marked);
}

RawDagArgumentIterator*
ACU_DagNode::arguments()
{
  return new ACU_DagArgumentIterator(this);
}

std::uint64_t
ACU_DagNode::hashValue()
{
  std::uint64_t h = symbol()->getHashValue();
  int n = length();
  for (int i = 0; i < n; ++i)
    {
      const ACU_Pair& p = pairs()[i];
      std::uint64_t m = static_cast<std::uint64_t>(static_cast<std::int64_t>(p.multiplicity));
      // The running value is squared and shifted before each pair, so the result depends on the
      // order of pairs; equal nodes agree because normal form fixes that order. The arithmetic is
      // unsigned and wraps.
      h = (h * h) ^ (h >> 16) ^ (p.dag->hashValue() * m);
    }
  return h;
}

int
ACU_DagNode::compareArguments(const DagNode* other) const
{
  // The cast requires the other node to have the same symbol; callers compare symbols first.
  const ACU_BaseDagNode* o = static_cast<const ACU_BaseDagNode*>(other);
  int n = length();
  // The number of distinct arguments ranks first, so {a,3} comes before {a,1},{b,1} although it
  // has more copies. At each position the multiplicity is then compared ahead of the argument,
  // being the cheaper test.
  int difference = n - o->distinctArgumentCount();
  if (difference != 0)
    return difference;
  const ACU_Pair* p = pairs();
  if (!o->isTree())
    {
      const ACU_Pair* q = static_cast<const ACU_DagNode*>(o)->pairs();
      for (int i = 0; i < n; ++i)
        {
          int r = p[i].multiplicity - q[i].multiplicity;
          if (r != 0)
            return r;
          // Shared arguments are equal by identity, which saves a deep comparison.
          if (p[i].dag != q[i].dag)
            {
              r = p[i].dag->compare(q[i].dag);
              if (r != 0)
                return r;
            }
        }
      return 0;
    }
  // The cursor visits the tree's arguments in the order the array keeps them, and as the counts
  // are equal it lasts for all n steps.
  ACU_TreeCursor c(static_cast<const ACU_TreeDagNode*>(o)->getRoot());
  for (int i = 0; i < n; ++i, c.next())
    {
      int r = p[i].multiplicity - c.getMultiplicity();
      if (r != 0)
        return r;
      DagNode* d = c.getDag();
      if (p[i].dag != d)
        {
          r = p[i].dag->compare(d);
          if (r != 0)
            return r;
        }
    }
  return 0;
}

void
ACU_DagNode::overwriteWithClone(DagNode* old)
{
  int n = length();
  const ACU_Pair* from = pairs();
  Symbol* s = DagNode::symbol();
  int form = getArgumentForm();
  std::uint8_t marked = prepareToOverwrite(old);
  // The form is carried over with the pairs, so a normalised node stays normalised. The pairs are
  // copied but the arguments they point to are shared.
  ACU_DagNode* d = new (old) ACU_DagNode(s, n, form);
  std::memcpy(static_cast<void*>(d->pairs()), from, n * sizeof(ACU_Pair));
  d->copyCloneInfo(this, marked);
}

DagNode*
ACU_DagNode::makeClone()
{
  int n = length();
  ACU_DagNode* d = new ACU_DagNode(DagNode::symbol(), n, getArgumentForm());
  std::memcpy(static_cast<void*>(d->pairs()), pairs(), n * sizeof(ACU_Pair));
  d->copyCloneInfo(this);
  return d;
}

DagNode*
ACU_DagNode::copyWithReplacement(int argIndex, DagNode* replacement)
{
  int n = length();
  int m = getMultiplicity(argIndex);
  // argIndex names a pair, and one copy of it is replaced. Replacing a by c in {a,3},{b,1} gives
  // {a,2},{b,1},{c,1}, one pair more; in {a,1},{b,1} the pair for a goes, giving {b,1},{c,1}.
  ACU_DagNode* d = new ACU_DagNode(DagNode::symbol(), m == 1 ? n : n + 1);
  const ACU_Pair* p = pairs();
  ACU_Pair* q = d->pairs();
  int j = 0;
  for (int i = 0; i < n; ++i)
    {
      if (i == argIndex)
        {
          if (m == 1)
            continue;
          q[j++] = {p[i].dag, m - 1};
        }
      else
        q[j++] = p[i];
    }
  q[j] = {replacement, 1};
  return d;
}

// Entries count copies: copy k of pair i has index (copies before pair i)
// + k, and a pair that has one entry has one for every copy.
DagNode*
ACU_DagNode::copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count)
{
  int n = length();
  int last = first + count;
  int newLength = 0;
  int next = first;
  int copyIndex = 0;
  for (int i = 0; i < n; ++i)
    {
      int m = getMultiplicity(i);
      // Entries must be in ascending order of copy index. For {a,2},{b,1},{c,1} with entries 0, 1
      // and 3, the pairs begin at copies 0, 2 and 3, so a takes two slots, b keeps one and c takes
      // one, four in all.
      if (next < last && redexStack[next].getArgIndex() == copyIndex)
        {
          newLength += m;
          next += m;
        }
      else
        ++newLength;
      copyIndex += m;
    }
  ACU_DagNode* d = new ACU_DagNode(DagNode::symbol(), newLength);
  const ACU_Pair* p = pairs();
  ACU_Pair* q = d->pairs();
  int j = 0;
  // The second pass repeats the tests of the first exactly, so it fills precisely newLength slots.
  next = first;
  copyIndex = 0;
  for (int i = 0; i < n; ++i)
    {
      int m = p[i].multiplicity;
      if (next < last && redexStack[next].getArgIndex() == copyIndex)
        {
          // Copies of one argument may have been rewritten differently, so each gets a pair of its
          // own.
          for (int k = 0; k < m; ++k)
            q[j++] = {redexStack[next++].getNode(), 1};
        }
      else
        q[j++] = p[i];
      copyIndex += m;
    }
  return d;
}

void
ACU_DagNode::stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen)
{
  // Arguments can change places under commutativity, so one frozen position rules out all of them.
  if (respectFrozen && !symbol()->getFrozen().empty())
    return;
  int n = length();
  for (int i = 0; i < n; ++i)
    {
      DagNode* d = getArgument(i);
      // The index stored is that of the pair, as copyWithReplacement expects, so an argument with
      // several copies is stacked once.
      if (!d->isUnstackable())
        redexStack.append(RedexPosition(d, parentIndex, i));
    }
}

void
ACU_DagNode::insertVariables(NatSet& occurs)
{
  int n = length();
  for (int i = 0; i < n; ++i)
    {
      DagNode* d = getArgument(i);
      if (!d->isGround())
        d->insertVariables(occurs);
    }
}

// The first argument with an instance starts a copy; the copy is
// normalised, and gets its sort and GROUND when every argument is ground.
template<class Instance>
DagNode*
ACU_DagNode::instantiateArguments(Instance instance)
{
  int n = length();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = getArgument(i);
      if (a->isGround())
        continue;
      DagNode* changed = instance(a);
      // A null instance means the argument is unchanged; if this holds for all of them, the method
      // itself returns null and no node is made.
      if (changed == nullptr)
        continue;
      ACU_DagNode* d = new ACU_DagNode(DagNode::symbol(), n);
      const ACU_Pair* p = pairs();
      ACU_Pair* q = d->pairs();
      bool ground = true;
      // Earlier arguments are already known to have no instance, so they are copied as they are
      // and just tested for being ground.
      for (int j = 0; j < i; ++j)
        {
          q[j] = p[j];
          if (!p[j].dag->isGround())
            ground = false;
        }
      // All copies change together: {X,2} with X bound to a becomes {a,2}.
      q[i] = {changed, p[i].multiplicity};
      if (!changed->isGround())
        ground = false;
      for (int j = i + 1; j < n; ++j)
        {
          DagNode* b = p[j].dag;
          if (!b->isGround())
            {
              if (DagNode* c = instance(b))
                b = c;
              if (!b->isGround())
                ground = false;
            }
          q[j] = {b, p[j].multiplicity};
        }
      // Instances can be nested, equal or out of order, so normalising comes before the sort. A
      // true result from it skips the sort and the GROUND flag.
      if (!d->normalizeGeneralCase() && ground)
        {
          symbol()->computeBaseSort(d);
          d->setGround();
        }
      return d;
    }
  return nullptr;
}

DagNode*
ACU_DagNode::instantiate(const Substitution& substitution)
{
  return instantiateArguments([&substitution](DagNode* a) { return a->instantiate(substitution); });
}

DagNode*
ACU_DagNode::instantiateWithEagerCopies(const Substitution& substitution, const Vector<DagNode*>& eagerCopies)
{
  bool eager = symbol()->getPermuteStrategy() == BinarySymbol::EAGER;
  return instantiateArguments([&](DagNode* a) {
    // Eager copies are passed down under the EAGER strategy; otherwise arguments are instantiated
    // the ordinary way.
    return eager ? a->instantiateWithEagerCopies(substitution, eagerCopies) : a->instantiate(substitution);
  });
}

bool
ACU_DagNode::indexVariables(NarrowingVariableInfo& indices, int baseIndex)
{
  return indexVariablesOfArguments(
    length(),
    [this](int i) { return getArgument(i); },
    indices,
    baseIndex);
}

DagNode*
ACU_DagNode::instantiateWithReplacement(const Substitution& substitution,
                                        const Vector<DagNode*>* eagerCopies,
                                        int argIndex,
                                        DagNode* replacement)
{
  int n = length();
  int m = getMultiplicity(argIndex);
  bool eager = eagerCopies != nullptr && symbol()->getPermuteStrategy() == BinarySymbol::EAGER;
  ACU_DagNode* d = new ACU_DagNode(DagNode::symbol(), m == 1 ? n : n + 1);
  int j = 0;
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = getArgument(i);
      int k = getMultiplicity(i);
      // The count is lowered at argIndex alone, and the pair is dropped when that was its last
      // copy. This matches the size chosen above: n pairs if it goes, n + 1 if it stays, the
      // replacement included.
      if (i == argIndex && --k == 0)
        continue;
      if (!a->isGround())
        {
          DagNode* c = eager ? a->instantiateWithEagerCopies(substitution, *eagerCopies) : a->instantiate(substitution);
          if (c != nullptr)
            a = c;
        }
      d->pairs()[j++] = {a, k};
    }
  d->pairs()[j] = {replacement, 1};
  return d;
}

bool
ACU_DagNode::matchVariableWithExtension(int index,
                                        const Sort* sort,
                                        Substitution& /* solution */,
                                        Subproblem*& returnedSubproblem,
                                        ExtensionInfo* extensionInfo)
{
  int bound = symbol()->sortBound(sort);
  // The variable has to cover at least two arguments here, which a bound of 1 rules out.
  if (bound == 1)
    return false;
  int n = length();
  Vector<int> multiplicities(n);
  int total = 0;
  for (int i = 0; i < n; ++i)
    {
      multiplicities[i] = getMultiplicity(i);
      total += multiplicities[i];
    }
  ACU_ExtensionInfo* e = static_cast<ACU_ExtensionInfo*>(extensionInfo);
  // At most all but two copies may stay unmatched: {a,2},{b,1} has three copies, so one may be
  // left over.
  e->setUpperBound(total - 2);
  ACU_Subproblem* subproblem = new ACU_Subproblem(this, e);
  subproblem->setRemaining(multiplicities);
  subproblem->addTopVariable(index, 1, 2, bound, sort);
  returnedSubproblem = subproblem;
  // The unmatched part is not known until the subproblem is solved, so the extension info is
  // marked as not yet filled.
  e->setFilledByMatch(false);
  return true;
}

void
ACU_DagNode::partialReplace(DagNode* replacement, ExtensionInfo* extensionInfo)
{
  // The unmatched part is built before the pairs are overwritten, because the extension info was
  // made over this node.
  DagNode* unmatched = static_cast<ACU_ExtensionInfo*>(extensionInfo)->buildUnmatchedPortion();
  ACU_Pair* p = ensureRoom(2);
  p[0] = {unmatched, 1};
  p[1] = {replacement, 1};
  setLength(2);
  // The two pairs are in no particular order and the unmatched part may be nested, so the form
  // goes back to FRESH and the old sort is dropped.
  setArgumentForm(FRESH);
  setSortIndex(Sort::SORT_UNKNOWN);
}

DagNode*
ACU_DagNode::partialConstruct(DagNode* replacement, ExtensionInfo* extensionInfo)
{
  DagNode* unmatched = static_cast<ACU_ExtensionInfo*>(extensionInfo)->buildUnmatchedPortion();
  // Unlike partialReplace, this leaves the node itself unchanged.
  ACU_DagNode* d = new ACU_DagNode(DagNode::symbol(), 2);
  d->pairs()[0] = {unmatched, 1};
  d->pairs()[1] = {replacement, 1};
  return d;
}

// The array moves to fresh storage, so that the old buckets can be reused
// whole. A nested argument of a fresh node (at most one is followed) or
// else the last argument is handed back, so that long chains are followed
// by iteration.
DagNode*
ACU_DagNode::markArguments()
{
  int n = length();
  ACU_Pair* copy = allocatePairs(n);
  std::memcpy(static_cast<void*>(copy), pairs(), n * sizeof(ACU_Pair));
  setBlock(copy, n);
  Symbol* s = DagNode::symbol();
  DagNode* setAside = nullptr;
  for (int i = 0; i < n - 1; ++i)
    {
      DagNode* d = copy[i].dag;
      // The first nested node of the same symbol is kept for the return value and the others are
      // marked here. For {a,1},{f(b, c),1},{d,1}, a and d are marked and f(b, c) is handed back.
      if (setAside == nullptr && d->symbol() == s)
        setAside = d;
      else
        d->mark();
    }
  // This read needs at least one pair in the node.
  DagNode* last = copy[n - 1].dag;
  if (setAside == nullptr)
    return last;
  last->mark();
  return setAside;
}

DagNode*
ACU_DagNode::copyEagerUnreduced()
{
  int n = length();
  ACU_DagNode* d = new ACU_DagNode(DagNode::symbol(), n);
  const ACU_Pair* p = pairs();
  ACU_Pair* q = d->pairs();
  if (symbol()->getPermuteStrategy() != BinarySymbol::EAGER)
    std::memcpy(static_cast<void*>(q), p, n * sizeof(ACU_Pair));
  else
    {
      for (int i = 0; i < n; ++i)
        {
          DagNode* a = p[i].dag;
          // Reduced arguments can be shared with the copy; unreduced ones are copied, since they
          // may still be rewritten.
          q[i] = {a->isReduced() ? a : a->forwardedCopy(), p[i].multiplicity};
        }
    }
  return d;
}

void
ACU_DagNode::clearCopyPointers()
{
  // copyEagerUnreduced copies no arguments under other strategies, so there is nothing to undo.
  if (symbol()->getPermuteStrategy() != BinarySymbol::EAGER)
    return;
  int n = length();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = getArgument(i);
      if (a->isCopied())
        {
          // The argument is restored first, because the recursive call goes on to read its own
          // arguments.
          a->restoreFromCopy();
          a->clearCopyPointers();
        }
    }
}

int
ACU_DagNode::locateArgument(const DagNode* key) const
{
  const ACU_Pair* p = pairs();
  int low = 0;
  int high = length() - 1;
  while (low <= high)
    {
      int middle = (low + high) / 2;
      int r = key->compare(p[middle].dag);
      if (r == 0)
        return middle;
      if (r < 0)
        high = middle - 1;
      else
        low = middle + 1;
    }
  // A miss returns the complement of the insertion point, which is negative even for position 0.
  // Looking for b in {a,1},{c,1} ends with low = 1 and returns -2, and ~(-2) gives 1 back.
  return ~low;
}

int
ACU_DagNode::locateTermArgument(const Term* key) const
{
  const ACU_Pair* p = pairs();
  int low = 0;
  int high = length() - 1;
  while (low <= high)
    {
      int middle = (low + high) / 2;
      // The search works because a term compares with dags in the same order that sorts the pairs.
      // A miss is a plain -1, with no insertion point.
      int r = key->compare(p[middle].dag);
      if (r == 0)
        return middle;
      if (r < 0)
        high = middle - 1;
      else
        low = middle + 1;
    }
  return -1;
}

int
ACU_DagNode::firstCandidateIndex(const Term* pattern, const Substitution& partial) const
{
  const ACU_Pair* p = pairs();
  int n = length();
  int low = 0;
  int high = n - 1;
  // The value n stands for no candidate, so callers can use the result directly as the start of a
  // loop.
  int candidate = n;
  bool stable = pattern->isStable();
  Symbol* ps = pattern->symbol();
  while (low <= high)
    {
      int middle = (low + high) / 2;
      DagNode* d = p[middle].dag;
      Term::PartialComparison r;
      // An unstable pattern may change its top symbol when instantiated, so its symbol cannot
      // settle the order. For a stable one, a different symbol decides at once.
      if (!stable)
        r = pattern->partialCompareUnstable(partial, d);
      else if (ps == d->symbol())
        r = pattern->partialCompareArguments(partial, d);
      else
        r = ps->compare(d->symbol()) < 0 ? Term::PARTIAL_LESS : Term::PARTIAL_GREATER;
      switch (r)
        {
        case Term::PARTIAL_EQUAL:
          return middle;
        case Term::PARTIAL_GREATER:
          low = middle + 1;
          break;
        case Term::PARTIAL_UNDECIDED:
          // An undecided argument is remembered and the search goes on to the left for an earlier
          // one. With five pairs, undecided at 2, greater at 0 and undecided at 1, the result is
          // 1.
          candidate = middle;
          high = middle - 1;
          break;
        case Term::PARTIAL_LESS:
          high = middle - 1;
          break;
        }
    }
  return candidate;
}

bool
ACU_DagNode::subtractArgumentMultiplicities(DagNode* dag, int factor, Vector<int>& remaining) const
{
  ACU_Symbol* s = symbol();
  // The identity stands for no arguments, so nothing is taken away.
  if (s->isIdentity(dag))
    return true;
  if (dag->symbol() == s)
    {
      ACU_DagNode* a = ensureArrayForm(dag);
      int n = a->length();
      for (int i = 0; i < n; ++i)
        {
          int k = locateArgument(a->getArgument(i));
          if (k < 0)
            return false;
          // Each copy in dag counts factor times. With remaining 3 for a and 2 for b, f(a, a, b)
          // once leaves 1 and 1, but twice would need four of a and fails. Counts already lowered
          // are not restored on failure, so the caller must then discard remaining.
          remaining[k] -= factor * a->getMultiplicity(i);
          if (remaining[k] < 0)
            return false;
        }
      return true;
    }
  int k = locateArgument(dag);
  if (k < 0)
    return false;
  remaining[k] -= factor;
  return remaining[k] >= 0;
}


int
ACU_DagNode::computeArraySort() const
{
  ACU_Symbol* s = symbol();
  const ACU_Pair* p = pairs();
  int n = length();
  if (const Sort* uniform = s->getUniformSort())
    {
      // Where the kind has no errors to detect, the arguments need not be looked at.
      if (uniform->getKind()->isErrorFree())
        return uniform->getIndexInKind();
      int lastTested = Sort::SORT_UNKNOWN;
      for (int i = 0; i < n; ++i)
        {
          int index = p[i].dag->getSortIndex();
          // Runs of arguments with the same sort are tested once.
          if (index != lastTested)
            {
              if (!::leq(index, uniform))
                return Sort::ERROR_SORT;
              lastTested = index;
            }
        }
      return uniform->getIndexInKind();
    }
  // Without a uniform sort the result is folded over the pairs: for {a,2},{b,1} the sort of two
  // copies of a is combined with one copy of b. At least one pair is required.
  int result = s->copiesSort(p[0].dag->getSortIndex(), p[0].multiplicity);
  for (int i = 1; i < n; ++i)
    result = s->combineTimes(result, p[i].dag->getSortIndex(), p[i].multiplicity);
  return result;
}

void
ACU_DagNode::collapseToArgument(ACU_DagNode* node, DagNode* argument)
{
  if (node->symbol()->getPermuteStrategy() != BinarySymbol::EAGER)
    argument = argument->makeReducibleCopy();
  // The argument is cloned into the node's own storage, so whatever points to the node now sees
  // the argument.
  argument->overwriteWithClone(node);
}
