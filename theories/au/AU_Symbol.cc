// Associative symbols: equational rewriting under each strategy, rules at
// the top with extension, sorts, terms and dags, redex stacking, canonical
// copies, generalized sorts and the count the matcher asks for.
#include "theories/au/AU_Symbol.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/Equation.hh"
#include "core/memory/HashConsSet.hh"
#include "core/RedexPosition.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/SortBdds.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_DequeDagNode.hh"
#include "theories/au/AU_ExtensionInfo.hh"
#include "theories/au/AU_Term.hh"
#include "theories/au/AU_UnificationSubproblem2.hh"
#include "theories/free/FreeSymbol.hh"

// Rewrites, sorts, copies and counts flat argument lists held as arrays or deques. Under the
// standard strategy eqRewrite reduces the arguments, normalizes the node and then tries equations;
// otherwise rewriteWithStrategy takes over, and passes memoized symbols on to
// rewriteWithStrategyMemo. These paths depend on the node being fresh or not: a fresh node is
// normalized before an equation is tried on it. Normalization can collapse the node or change its
// form in place, so its result decides whether the node may still be used as an array.
AU_Symbol::AU_Symbol(int id, const Vector<int>& strategy, bool memoFlag, bool leftId, bool rightId, Term* identity)
  : AssociativeSymbol(id, strategy, memoFlag, identity),
    leftId(leftId),
    rightId(rightId),
    oneSidedId(leftId != rightId),
    useDequeFlag(leftId == rightId && standardStrategy())
{
}

void
AU_Symbol::reduceArgument(DagNode* d, RewritingContext& context)
{
  FreeSymbol::reduceArgument(d, context);
}

void
AU_Symbol::setSortOfReduced(DagNode* d, RewritingContext& context)
{
  FreeSymbol::setSortOfReduced(d, context);
}

//
// Equational and rule rewriting.
//

DagNode*
AU_Symbol::ruleRewrite(DagNode* subject, RewritingContext& context)
{
  // Tested before the conversion, so that a symbol without rules leaves a deque-form subject as it
  // is.
  if (getRules().empty())
    return nullptr;
  AU_DagNode* d = AU_DagNode::toArrayForm(subject);
  AU_ExtensionInfo extensionInfo(d);
  return applyRules(d, context, &extensionInfo);
}

// Under the standard strategy a deque-form node has no equation to try,
// and a node whose normalisation collapsed or made a deque has none
// either.
bool
AU_Symbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  if (!standardStrategy())
    return rewriteWithStrategy(subject, context);
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(subject);
  if (b->isDeque())
    return false;
  AU_DagNode* d = static_cast<AU_DagNode*>(b);
  if (d->isFresh())
    {
      // The argument storage may move while an argument is reduced.
      int n = d->nrArgs();
      for (int i = 0; i < n; ++i)
        {
          DagNode* a = d->getArgument(i);
          if (!useDeque() && unreducedNestedList(a))
            {
              // True means the whole chain, this node included, is already in normal form. False
              // means the arguments are done but this node is not, so the loop stops and
              // normalization follows.
              if (reduceNestedLists(d, context))
                return false;
              break;
            }
          reduceArgument(a, context);
        }
      AU_DagNode::NormalizationResult r = d->normalizeAtTop(false);
      if (r == AU_DagNode::COLLAPSED || r == AU_DagNode::DEQUED)
        return false;
    }
  if (getEquations().empty())
    return false;
  AU_ExtensionInfo extensionInfo(d);
  return applyEquations(subject, context, &extensionInfo);
}

// Only short lists are offered to the reduction loop: it asks again after
// each argument, and the lists that nest deeply are the short ones that
// right-hand sides build. A nested list of this symbol is left to
// eqRewrite, which takes a whole chain of them at once.
DagNode*
AU_Symbol::argumentToReduceFirst(DagNode* subject)
{
  constexpr int MAX_LOOP_LIST = 8;
  if (!standardStrategy())
    return nullptr;
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(subject);
  // This test also protects the cast below, which needs array form.
  if (!b->isFresh())
    return nullptr;
  AU_DagNode* d = static_cast<AU_DagNode*>(b);
  int n = d->nrArgs();
  if (n > MAX_LOOP_LIST)
    return nullptr;
  DagNode** args = d->argArray();
  for (int i = 0; i < n; ++i)
    {
      // The first unreduced argument decides the result. If it is a nested list, null is returned
      // even when later arguments are unreduced, so that eqRewrite meets the chain whole.
      if (!args[i]->isReduced())
        return !useDeque() && unreducedNestedList(args[i]) ? nullptr : args[i];
    }
  return nullptr;
}

bool
AU_Symbol::sortAndNormalize(DagNode* subject, RewritingContext& context)
{
  AU_DagNode* d = static_cast<AU_DagNode*>(subject);
  int n = d->nrArgs();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = d->getArgument(i);
      // sortNestedLists sorts the remaining arguments and normalizes the node too, so its answer
      // is final and the loop is not resumed.
      if (unsortedNestedList(a))
        return sortNestedLists(d, context);
      sortArgument(a, context);
    }
  // A node that turned into a deque counts as success here; only a collapse means that the subject
  // is no longer a list of this symbol.
  return d->normalizeAtTop(false) != AU_DagNode::COLLAPSED;
}

void
AU_Symbol::copyAndReduceArguments(DagNode* subject, RewritingContext& context)
{
  AU_DagNode* d = static_cast<AU_DagNode*>(subject);
  int n = d->nrArgs();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = d->getArgument(i);
      if (a->isReduced())
        continue;
      // The argument itself is left unreduced, as other dags may share it; only the copy is
      // rewritten in place. The copy pointers are cleared before the next argument is handled.
      DagNode* copy = a->copyEagerUnreduced();
      a->clearCopyPointers();
      // The copy is stored before it is reduced, which works because reduction happens in place.
      // The array is fetched anew on each round, since its storage may move during a reduction.
      d->argArray()[i] = copy;
      reduceArgument(copy, context);
    }
}

bool
AU_Symbol::rewriteWithStrategy(DagNode* subject, RewritingContext& context)
{
  if (isMemoized())
    {
      MemoTable::SourceSet from;
      bool result = rewriteWithStrategyMemo(from, subject, context);
      // Entered only after the memo path has finished, when the subject holds its final result;
      // each exit of that path therefore leads back here.
      memoEnter(from, subject);
      return result;
    }
  AU_DagNode* d = AU_DagNode::toArrayForm(subject);
  // After a collapse the subject is what was left of the list. Its arguments were sorted but not
  // reduced, so it may still need work, and true is returned in that case to have it rewritten
  // further.
  if (d->isFresh() && !sortAndNormalize(subject, context))
    return !subject->isReduced();
  // Unless the strategy is lazy, equations other than the owise ones are first tried on the
  // arguments as they stand. Only when none applies are the arguments reduced, the list normalized
  // again and the full set tried.
  if (getPermuteStrategy() != LAZY)
    {
      AU_ExtensionInfo extensionInfo(d);
      if (applyNonOwiseEquations(subject, context, &extensionInfo))
        return true;
      copyAndReduceArguments(subject, context);
      // Unlike the collapse above, this one comes after the arguments were reduced, so nothing is
      // left to rewrite.
      if (d->normalizeAtTop(false) == AU_DagNode::COLLAPSED)
        return false;
      // A sort found earlier belongs to the arguments before their reduction, so it is dropped and
      // will be computed again.
      subject->setSortIndex(Sort::SORT_UNKNOWN);
    }
  // Built anew because reduction and normalization may have changed the list that the earlier
  // extension object was made from.
  AU_ExtensionInfo extensionInfo(d);
  return applyEquations(subject, context, &extensionInfo);
}

bool
AU_Symbol::rewriteWithStrategyMemo(MemoTable::SourceSet& from, DagNode* subject, RewritingContext& context)
{
  AU_DagNode* d = AU_DagNode::toArrayForm(subject);
  int kind = getPermuteStrategy();
  // An eager strategy reduces the arguments before the single lookup further down. The other
  // strategies look up first with arguments that are only sorted, and those that are not lazy look
  // up a second time once the arguments are reduced.
  if (kind == EAGER)
    {
      if (d->isFresh())
        {
          int n = d->nrArgs();
          for (int i = 0; i < n; ++i)
            {
              DagNode* a = d->getArgument(i);
              if (unreducedNestedList(a))
                {
                  // The result is not needed here: whichever way the chain was reduced, the node
                  // still goes through normalization and the memo lookup.
                  reduceNestedLists(d, context);
                  break;
                }
              reduceArgument(a, context);
            }
          if (d->normalizeAtTop(false) == AU_DagNode::COLLAPSED)
            return false;
        }
    }
  else
    {
      if (d->isFresh() && !sortAndNormalize(subject, context))
        return !subject->isReduced();
      if (memoLookup(from, subject, context))
        return false;
      AU_ExtensionInfo extensionInfo(d);
      if (kind == LAZY)
        {
          // An equation replaces the subject in place, and the replacement is reduced to normal
          // form at once so that the memo table receives a final result. False then tells the
          // caller that no further rewriting is due.
          if (applyEquations(subject, context, &extensionInfo))
            reduceArgument(subject, context);
          return false;
        }
      if (applyNonOwiseEquations(subject, context, &extensionInfo))
        {
          reduceArgument(subject, context);
          return false;
        }
      copyAndReduceArguments(subject, context);
      if (d->normalizeAtTop(false) == AU_DagNode::COLLAPSED)
        return false;
      subject->setSortIndex(Sort::SORT_UNKNOWN);
    }
  // The same source set is passed to both lookups, so the later memoEnter covers the subject
  // before and after its arguments were reduced.
  if (memoLookup(from, subject, context))
    return false;
  AU_ExtensionInfo extensionInfo(d);
  if (applyEquations(subject, context, &extensionInfo))
    reduceArgument(subject, context);
  return false;
}

//
// Sorts.
//

void
AU_Symbol::computeBaseSort(DagNode* subject)
{
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(subject);
  if (b->isDeque())
    {
      subject->setSortIndex(static_cast<AU_DequeDagNode*>(b)->getDeque().dequeSort(this));
      return;
    }
  AU_DagNode* d = static_cast<AU_DagNode*>(b);
  int n = d->nrArgs();
  DagNode** args = d->argArray();
  if (Sort* uniform = getUniformSort())
    {
      int u = uniform->getIndexInKind();
      // In an error-free kind the arguments need no check, and the uniform sort is the answer
      // straight away.
      if (!uniform->getKind()->isErrorFree())
        {
          int last = Sort::SORT_UNKNOWN;
          for (int i = 0; i < n; ++i)
            {
              int s = args[i]->getSortIndex();
              // A sort equal to the previous one has already passed, so a run of equal sorts costs
              // one comparison: sorts 3, 3, 3, 5 call leq twice.
              if (s != last)
                {
                  if (!leq(s, uniform))
                    {
                      subject->setSortIndex(Sort::ERROR_SORT);
                      return;
                    }
                  last = s;
                }
            }
        }
      subject->setSortIndex(u);
      return;
    }
  const Vector<int>& diagram = getSortDiagram();
  int state = n == 0 ? Sort::SORT_UNKNOWN : args[0]->getSortIndex();
  // Folds the list from the left. diagram[state] is the offset of the row for the left sort, and
  // the entry at that offset plus the right sort is the combined sort, which becomes the left sort
  // of the next step. Arguments sorted a, b, c give (a, b) first, then that result with c.
  for (int i = 1; i < n; ++i)
    state = diagram[diagram[state] + args[i]->getSortIndex()];
  subject->setSortIndex(state);
}

void
AU_Symbol::normalizeAndComputeSort(DagNode* subject, RewritingContext& context)
{
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(subject);
  // When the node collapsed there is no list left to sort, and the arguments, one of which may
  // remain, were given their sorts beforehand.
  if (b->isFresh() && !sortAndNormalize(subject, context))
    return;
  setSortOfReduced(subject, context);
}

//
// Terms and dags.
//

Term*
AU_Symbol::createTerm(const Vector<Term*>& args)
{
  return new AU_Term(this, args);
}

DagNode*
AU_Symbol::createDagNode(const Vector<DagNode*>& args)
{
  int n = args.length();
  AU_DagNode* d = new AU_DagNode(this, n);
  DagNode** to = d->argArray();
  for (int i = 0; i < n; ++i)
    to[i] = args[i];
  return d;
}

// A frozen position freezes every argument of an associative operator.
void
AU_Symbol::pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex)
{
  if (!getFrozen().empty())
    return;
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(subject);
  if (b->isDeque())
    {
      int index = 0;
      // The index counts from the leftmost element, so a position means the same in deque form as
      // in array form.
      for (AU_DequeCursor c(static_cast<AU_DequeDagNode*>(b)->getDeque()); c.valid(); c.next(), ++index)
        {
          DagNode* a = c.getDagNode();
          if (!a->isUnstackable())
            redexStack.append(RedexPosition(a, parentIndex, index, RedexPosition::EAGER_POSITION));
        }
      return;
    }
  AU_DagNode* d = static_cast<AU_DagNode*>(b);
  // Deque form occurs only under the standard strategy, so its positions above are eager without a
  // test; an array may belong to any strategy and has to ask.
  int flags = getPermuteStrategy() == EAGER ? RedexPosition::EAGER_POSITION : 0;
  int n = d->nrArgs();
  DagNode** args = d->argArray();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = args[i];
      if (!a->isUnstackable())
        redexStack.append(RedexPosition(a, parentIndex, i, flags));
    }
}

Term*
AU_Symbol::dagToTerm(DagNode* dagNode)
{
  Vector<Term*> terms;
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(dagNode);
  if (b->isDeque())
    {
      for (AU_DequeCursor c(static_cast<AU_DequeDagNode*>(b)->getDeque()); c.valid(); c.next())
        {
          DagNode* a = c.getDagNode();
          terms.append(a->symbol()->dagToTerm(a));
        }
    }
  else
    {
      AU_DagNode* d = static_cast<AU_DagNode*>(b);
      int n = d->nrArgs();
      for (int i = 0; i < n; ++i)
        {
          DagNode* a = d->getArgument(i);
          terms.append(a->symbol()->dagToTerm(a));
        }
    }
  return new AU_Term(this, terms);
}

void
AU_Symbol::postOpDeclarationPass()
{
  processIdentity();
  if (leftId)
    checkLeftIdentityCollapse();
  if (rightId)
    checkRightIdentityCollapse();
}

UnificationSubproblem*
AU_Symbol::makeUnificationSubproblem(int /* index */)
{
  return new AU_UnificationSubproblem2(this);
}

void
AU_Symbol::compileEquations()
{
  EquationTable::compileEquations();
  // The flag is only cleared, never set again. eqRewrite returns at once for a deque, so a symbol
  // with equations that kept building deques would never have them tried.
  if (!getEquations().empty())
    useDequeFlag = false;
}

//
// Canonical copies for hash-consing.
//

// A new array node with the original's flags and sort, theory byte 1:
// the elements before `firstChanged` shared, that one `firstCopy`, the rest
// canonical.
DagNode*
AU_Symbol::makeCanonical(DagNode* original, HashConsSet* hcs, int firstChanged, DagNode* firstCopy)
{
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(original);
  if (b->isDeque())
    {
      // A deque is copied in full, so firstChanged and firstCopy play no part here and callers
      // pass 0 and null.
      AU_DequeDagNode* q = static_cast<AU_DequeDagNode*>(b);
      AU_DagNode* d = new AU_DagNode(this, q->nrArgs());
      d->copyCloneInfo(original);
      DagNode** to = d->argArray();
      for (AU_DequeCursor c(q->getDeque()); c.valid(); c.next())
        *to++ = hcs->canonicalAt(hcs->insertCanonical(c.getDagNode()));
      // The copy is an array whatever form the original had, so its form is set after the
      // original's information has been copied.
      d->setForm(AU_BaseDagNode::ARRAY_NORMAL);
      return d;
    }
  AU_DagNode* a = static_cast<AU_DagNode*>(b);
  int n = a->nrArgs();
  AU_DagNode* d = new AU_DagNode(this, n);
  d->copyCloneInfo(original);
  DagNode** to = d->argArray();
  for (int i = 0; i < firstChanged; ++i)
    to[i] = a->getArgument(i);
  if (firstChanged < n)
    to[firstChanged] = firstCopy;
  // In a list of four whose argument 2 is the first to differ, 0 and 1 are shared, 2 is the copy
  // passed in, and only 3 is inserted here.
  for (int i = firstChanged + 1; i < n; ++i)
    to[i] = hcs->canonicalAt(hcs->insertCanonical(a->getArgument(i)));
  d->setForm(AU_BaseDagNode::ARRAY_NORMAL);
  return d;
}

DagNode*
AU_Symbol::canonicalCopy(DagNode* original, HashConsSet* hcs)
{
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(original);
  if (b->isDeque())
    return makeCanonical(original, hcs, 0, nullptr);
  AU_DagNode* a = static_cast<AU_DagNode*>(b);
  int n = a->nrArgs();
  for (int i = 0; i < n; ++i)
    {
      DagNode* arg = a->getArgument(i);
      DagNode* c = hcs->canonicalAt(hcs->insertCanonical(arg));
      // The arguments before i were found to be their own canonical versions, which is what allows
      // makeCanonical to share them. If none differs, the original is returned and no node is
      // made.
      if (c != arg)
        return makeCanonical(original, hcs, i, c);
    }
  return original;
}

DagNode*
AU_Symbol::canonicalCopyAlways(DagNode* original, HashConsSet* hcs)
{
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(original);
  if (b->isDeque())
    return makeCanonical(original, hcs, 0, nullptr);
  AU_DagNode* a = static_cast<AU_DagNode*>(b);
  // A new node is made even if every argument is already canonical. The list must not be empty,
  // since its first argument is read without a check.
  DagNode* first = a->getArgument(0);
  return makeCanonical(original, hcs, 0, hcs->canonicalAt(hcs->insertCanonical(first)));
}

//
// Generalized sorts for unification.
//

// The arguments' sorts are computed before the substitution pair is made,
// since a pair is sized for the number of BDD variables at its making.
void
AU_Symbol::computeGeneralizedSort(const SortBdds& sortBdds,
                                  const Vector<int>& realToBdd,
                                  DagNode* subject,
                                  Vector<Bdd>& generalizedSort)
{
  SortBdds& bdds = const_cast<SortBdds&>(sortBdds);
  Vector<Bdd> sortFunction(bdds.sortFunctionBdds(this));
  int nrBits = sortFunction.length();
  AU_DagNode* d = AU_DagNode::toArrayForm(subject);
  int n = d->nrArgs();
  Vector<Vector<Bdd>> argumentSorts(n);
  for (int i = 0; i < n; ++i)
    d->getArgument(i)->computeGeneralizedSort(sortBdds, realToBdd, argumentSorts[i]);
  generalizedSort = argumentSorts[0];
  bddPair* pair = bdd_newpair();
  for (int i = 1; i < n; ++i)
    {
      const Vector<Bdd>& g = argumentSorts[i];
      // Variables 0 to nrBits - 1 of the sort function stand for the left operand and the next
      // nrBits for the right: with 2 bits, 0 and 1 are left, 2 and 3 right. Each round overwrites
      // every pairing, so one pair object serves the whole fold.
      for (int j = 0; j < nrBits; ++j)
        {
          bdd_setbddpair(pair, j, generalizedSort[j]);
          bdd_setbddpair(pair, nrBits + j, g[j]);
        }
      // This runs as a second loop because it overwrites generalizedSort, whose old values must
      // all be in the pair before the first bit is composed.
      for (int j = 0; j < nrBits; ++j)
        generalizedSort[j] = bdd_veccompose(sortFunction[j], pair);
    }
  bdd_freepair(pair);
}

void
AU_Symbol::appendGeneralizedSort(const SortBdds& sortBdds,
                                 const Vector<int>& realToBdd,
                                 DagNode* subject,
                                 Vector<Bdd>& generalizedSort)
{
  SortBdds& bdds = const_cast<SortBdds&>(sortBdds);
  AU_DagNode* d = AU_DagNode::toArrayForm(subject);
  int n = d->nrArgs();
  Vector<Bdd> working;
  d->getArgument(0)->appendGeneralizedSort(sortBdds, realToBdd, working);
  for (int i = 1; i < n; ++i)
    {
      d->getArgument(i)->appendGeneralizedSort(sortBdds, realToBdd, working);
      // working holds the bits of the left operand followed by those of the right. With three
      // arguments, the first two are combined here, the third is appended, and the call after the
      // loop makes the last combination straight into the result. At least two arguments are
      // needed for that call to have both operands.
      if (i + 1 < n)
        {
          Vector<Bdd> combined;
          bdds.composeSortFunction(this, working, combined);
          working.swap(combined);
        }
    }
  bdds.composeSortFunction(this, working, generalizedSort);
}

//
// The matcher's count.
//

int
AU_Symbol::countMatchedArguments(DagNode* d, bool leftEnd, bool rightEnd, bool& nasty)
{
  nasty = false;
  if (d->symbol() != this)
    {
      if (!isIdentity(d))
        return 1;
      // A right identity vanishes only with something to its left, so at the left end it may have
      // to stay; a left identity is the mirror case. It then counts as 1 with nasty set, and
      // anywhere else as 0.
      if (oneSidedId && (rightId ? leftEnd : rightEnd))
        {
          nasty = true;
          return 1;
        }
      return 0;
    }
  AU_BaseDagNode* b = static_cast<AU_BaseDagNode*>(d);
  if (b->isDeque())
    return static_cast<AU_DequeDagNode*>(b)->nrArgs();
  AU_DagNode* a = static_cast<AU_DagNode*>(b);
  int n = a->nrArgs();
  // Only a one-sided identity can remain inside a normalized list, so otherwise the length is
  // exact. Deques, handled above, never have a one-sided identity.
  if (!oneSidedId)
    return n;
  // With a right identity e, the list e, a, b keeps its leading e. Placed after other arguments, e
  // vanishes and the count is 2; at the left end it may stay, so the count is 3 with nasty set.
  if (rightId && isIdentity(a->getArgument(0)))
    {
      if (leftEnd)
        {
          nasty = true;
          return n;
        }
      return n - 1;
    }
  // The mirror case: a left identity can survive only as the last argument, and it vanishes once
  // something follows it.
  if (leftId && isIdentity(a->getArgument(n - 1)))
    {
      if (rightEnd)
        {
          nasty = true;
          return n;
        }
      return n - 1;
    }
  return n;
}
