// Associative-commutative symbols: equational and rule rewriting at the
// top with extension, user strategies and memoisation, sorts, redex
// stacking, conversion to terms, canonical copies and generalized sorts.
#include "theories/acu/ACU_Symbol.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/memory/HashConsSet.hh"
#include "core/RedexPosition.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/SortBdds.hh"
#include "foundation/Assert.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_Term.hh"
#include "theories/acu/ACU_TreeDagNode.hh"
#include "theories/acu/ACU_UnificationSubproblem2.hh"
#include "theories/free/FreeSymbol.hh"

// Rewriting runs in stages: a fresh node first has its arguments reduced or given sorts and is
// normalised, and if it is still a node of this symbol it is offered to the equations with an
// extension. The normalising helpers answer true when the node has collapsed into one of its
// arguments, and callers must then stop treating it as an associative-commutative node. A strategy
// takes a separate path that can try equations before the arguments are reduced. Sort and copy
// code depends on normalised arguments; code that only reads them uses a cursor over either form,
// while code that writes argument slots forces the array form first.
ACU_Symbol::ACU_Symbol(int id, const Vector<int>& strategy, bool memoFlag, Term* identity, bool useTree)
  : AssociativeSymbol(id, strategy, memoFlag, identity),
    useTreeFlag(useTree)
{
}

// The symbols are compared first because the argument comparison casts the dag to the identity's
// own node type, which is only valid when the symbols agree.
bool
ACU_Symbol::isIdentity(const DagNode* dag) const
{
  Term* id = getIdentity();
  return id != nullptr && dag->symbol() == id->symbol() && id->compareArgumentsToDag(dag) == 0;
}

//
// Rewriting.
//

DagNode*
ACU_Symbol::ruleRewrite(DagNode* subject, RewritingContext& context)
{
  // Leaving early avoids building an extension for a symbol without rules. Nothing here normalises
  // the subject, which is handed to the rules as it stands.
  if (getRules().empty())
    return nullptr;
  ACU_ExtensionInfo extensionInfo(static_cast<ACU_BaseDagNode*>(subject));
  return applyRules(subject, context, &extensionInfo);
}

bool
ACU_Symbol::reduceArgumentsAndNormalize(DagNode* subject, RewritingContext& context)
{
  ACU_BaseDagNode* s = static_cast<ACU_BaseDagNode*>(subject);
  // The cast below relies on a fresh node being in array form; a node already normalised, possibly
  // a tree, stops here.
  if (!s->isFresh())
    return false;
  ACU_DagNode* d = static_cast<ACU_DagNode*>(s);
  // A collection while an argument is reduced moves the array: it is read
  // afresh for each argument.
  int n = d->length();
  for (int i = 0; i < n; ++i)
    FreeSymbol::reduceArgument(d->getArgument(i), context);
  // Normalising has to follow the reductions, since these can make arguments equal, put them out
  // of order or turn one into the identity. If a reduces to b in f(a, b), the two entries become b
  // with multiplicity 2.
  return d->normalizeArguments();
}

bool
ACU_Symbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  if (!standardStrategy())
    return rewriteWithStrategy(subject, context);
  // A collapse leaves a reduced argument's copy: nothing more to do.
  if (reduceArgumentsAndNormalize(subject, context))
    return false;
  if (getEquations().empty())
    return false;
  // The extension is set up only now, because normalisation may have changed the arguments it has
  // to describe.
  ACU_ExtensionInfo extensionInfo(static_cast<ACU_BaseDagNode*>(subject));
  return applyEquations(subject, context, &extensionInfo);
}

bool
ACU_Symbol::sortArgumentsAndNormalize(DagNode* subject, RewritingContext& context)
{
  ACU_DagNode* d = static_cast<ACU_DagNode*>(subject);
  int n = d->length();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = d->getArgument(i);
      // Arguments get a sort but are not rewritten, so a strategy can still try equations on their
      // unreduced form. An argument whose sort is known is left untouched.
      if (a->getSortIndex() == Sort::SORT_UNKNOWN)
        a->symbol()->normalizeAndComputeSort(a, context);
    }
  return d->normalizeArguments();
}

// Each unreduced argument is replaced by a copy of its unreduced eager part
// before it is reduced, so that other dags sharing it keep their form. The
// copy goes into the argument slot before it is reduced, where the
// collector finds it.
bool
ACU_Symbol::copyReduceArgumentsAndNormalize(DagNode* subject, RewritingContext& context)
{
  // The subject need not be fresh here and may be a tree, but the loop overwrites argument slots
  // and so needs the array.
  ACU_DagNode* d = ACU_BaseDagNode::ensureArrayForm(subject);
  int n = d->length();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = d->getArgument(i);
      // A reduced argument can stay shared, as nothing below will rewrite it.
      if (a->isReduced())
        continue;
      DagNode* copy = a->makeReducibleCopy();
      // The array is asked for again on each round, because reducing an earlier argument can
      // trigger a collection that moves it.
      d->pairs()[i].dag = copy;
      FreeSymbol::reduceArgument(copy, context);
    }
  return d->normalizeArguments();
}

// True tells the caller that the subject was replaced and needs further rewriting; false means
// nothing is left to do at this node. The memo path finishes the reduction itself.
bool
ACU_Symbol::rewriteWithStrategy(DagNode* subject, RewritingContext& context)
{
  if (isMemoized())
    {
      // The set gathers the table indices met on the way to the normal form. Entering the result
      // comes last, when the subject holds its final form.
      MemoTable::SourceSet from;
      bool result = rewriteWithStrategyMemo(from, subject, context);
      memoEnter(from, subject);
      return result;
    }
  // A collapse to an unreduced argument (its eager copy) asks for more.
  if (static_cast<ACU_BaseDagNode*>(subject)->isFresh() && sortArgumentsAndNormalize(subject, context))
    return !subject->isReduced();
  // Unless the strategy is lazy there are two attempts: first the equations not marked owise on
  // unreduced arguments, then all equations once the arguments are reduced. An owise equation
  // therefore cannot fire on a form that argument reduction might still change.
  if (getPermuteStrategy() != LAZY)
    {
      ACU_ExtensionInfo extensionInfo(static_cast<ACU_BaseDagNode*>(subject));
      if (applyNonOwiseEquations(subject, context, &extensionInfo))
        return true;
      // Unlike the collapse above, this one needs no test for a reduced result: all arguments have
      // just been reduced.
      if (copyReduceArgumentsAndNormalize(subject, context))
        return false;
      // The sort was worked out from the arguments before they were reduced, so it no longer holds
      // and must be computed again.
      subject->setSortIndex(Sort::SORT_UNKNOWN);
    }
  ACU_ExtensionInfo extensionInfo(static_cast<ACU_BaseDagNode*>(subject));
  return applyEquations(subject, context, &extensionInfo);
}

// Leaves the subject in normal form and answers false, except when a fresh
// subject collapses to an argument that is not reduced.
bool
ACU_Symbol::rewriteWithStrategyMemo(Vector<int>& memoIndices, DagNode* subject, RewritingContext& context)
{
  int kind = getPermuteStrategy();
  if (kind != EAGER)
    {
      if (static_cast<ACU_BaseDagNode*>(subject)->isFresh() && sortArgumentsAndNormalize(subject, context))
        return !subject->isReduced();
      // This lookup sees the subject before its arguments are reduced, so a hit saves that work as
      // well as the rewriting.
      if (memoLookup(memoIndices, subject, context))
        return false;
      ACU_ExtensionInfo extensionInfo(static_cast<ACU_BaseDagNode*>(subject));
      if (kind == LAZY)
        {
          // A successful rewrite is carried on to the normal form here instead of being reported
          // to the caller, so that the indices gathered so far are entered with the final result.
          if (applyEquations(subject, context, &extensionInfo))
            FreeSymbol::reduceArgument(subject, context);
          return false;
        }
      if (applyNonOwiseEquations(subject, context, &extensionInfo))
        {
          FreeSymbol::reduceArgument(subject, context);
          return false;
        }
      if (copyReduceArgumentsAndNormalize(subject, context))
        return false;
      subject->setSortIndex(Sort::SORT_UNKNOWN);
    }
  else if (reduceArgumentsAndNormalize(subject, context))
    return false;
  // For an eager strategy this is the first lookup. Otherwise it is the second, made because the
  // form with reduced arguments may be in the table although the earlier form was not.
  if (memoLookup(memoIndices, subject, context))
    return false;
  ACU_ExtensionInfo extensionInfo(static_cast<ACU_BaseDagNode*>(subject));
  if (applyEquations(subject, context, &extensionInfo))
    FreeSymbol::reduceArgument(subject, context);
  return false;
}

//
// Sorts.
//

void
ACU_Symbol::computeBaseSort(DagNode* subject)
{
  ACU_BaseDagNode* s = static_cast<ACU_BaseDagNode*>(subject);
  QUIVE_ASSERT(s->argumentsInNormalForm());
  if (!s->isTree())
    {
      subject->setSortIndex(static_cast<ACU_DagNode*>(s)->computeArraySort());
      return;
    }
  subject->setSortIndex(treeSort(static_cast<ACU_TreeDagNode*>(s)->getRoot()));
}

int
ACU_Symbol::treeSort(ACU_TreeNode* root) const
{
  const Sort* uniform = getUniformSort();
  // Having a uniform sort is not enough by itself: unless the kind is free of errors, a
  // combination could fall outside that sort, and the tree has to be examined.
  if (uniform != nullptr && uniform->getKind()->isErrorFree())
    return uniform->getIndexInKind();
  return ACU_ArgumentTree::computeTreeSort(this, root);
}

void
ACU_Symbol::setSortOfReduced(DagNode* subject, RewritingContext& context)
{
  subject->setSortFromUniqueIndex(this, context, [this](DagNode* d) { computeBaseSort(d); });
}

void
ACU_Symbol::normalizeAndComputeSort(DagNode* subject, RewritingContext& context)
{
  // After a collapse the subject is no longer a node of this symbol, so this symbol's sort
  // function must not be applied. The argument it became already had its sort.
  if (static_cast<ACU_BaseDagNode*>(subject)->isFresh() && sortArgumentsAndNormalize(subject, context))
    return;
  setSortOfReduced(subject, context);
}

//
// Terms and dags.
//

Term*
ACU_Symbol::createTerm(const Vector<Term*>& args)
{
  return new ACU_Term(this, args);
}

DagNode*
ACU_Symbol::createDagNode(const Vector<DagNode*>& args)
{
  int n = args.length();
  ACU_DagNode* d = new ACU_DagNode(this, n);
  ACU_Pair* p = d->pairs();
  // Duplicates stay separate for now: f(a, a) starts as two entries of multiplicity 1, and
  // normalisation later merges them into one of multiplicity 2.
  for (int i = 0; i < n; ++i)
    p[i] = {args[i], 1};
  return d;
}

ACU_DagNode*
ACU_Symbol::makeDagNode(const Vector<DagNode*>& args, const Vector<int>& multiplicities)
{
  int n = args.length();
  ACU_DagNode* d = new ACU_DagNode(this, n);
  ACU_Pair* p = d->pairs();
  for (int i = 0; i < n; ++i)
    p[i] = {args[i], multiplicities[i]};
  return d;
}

// One entry per copy: an argument of multiplicity m takes m consecutive
// argument indices of the expanded list.
void
ACU_Symbol::pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex)
{
  // One frozen position is enough to keep all arguments off the stack, since commutativity makes
  // the positions interchangeable.
  if (!getFrozen().empty())
    return;
  int flags = getPermuteStrategy() == EAGER ? RedexPosition::EAGER_POSITION : 0;
  int index = 0;
  for (ACU_ArgumentCursor c(static_cast<ACU_BaseDagNode*>(subject)); c.valid(); c.next())
    {
      DagNode* d = c.getDag();
      int m = c.getMultiplicity();
      if (!d->isUnstackable())
        {
          for (int k = 0; k < m; ++k)
            redexStack.append(RedexPosition(d, parentIndex, index + k, flags));
        }
      // The index advances past unstackable arguments too, so later ones keep their true places.
      // Multiplicities 2, 1 and 3 start at indices 0, 2 and 3.
      index += m;
    }
}

Term*
ACU_Symbol::dagToTerm(DagNode* dagNode)
{
  ACU_BaseDagNode* d = static_cast<ACU_BaseDagNode*>(dagNode);
  int n = d->distinctArgumentCount();
  Vector<Term*> terms(n);
  Vector<int> multiplicities(n);
  int i = 0;
  for (ACU_ArgumentCursor c(d); c.valid(); c.next(), ++i)
    {
      DagNode* a = c.getDag();
      terms[i] = a->symbol()->dagToTerm(a);
      multiplicities[i] = c.getMultiplicity();
    }
  return new ACU_Term(this, terms, multiplicities);
}

void
ACU_Symbol::postOpDeclarationPass()
{
  processIdentity();
  if (getIdentity() != nullptr)
    checkLeftIdentityCollapse();
}

void
ACU_Symbol::compileOpDeclarations()
{
  // The swapped declarations must be in place before the base class compiles the table, or the
  // sort of f(x, y) could depend on the order of x and y.
  addSwappedDeclarations();
  AssociativeSymbol::compileOpDeclarations();
}

//
// Canonical copies.
//

DagNode*
ACU_Symbol::canonicalCopy(DagNode* original, HashConsSet* hcs)
{
  ACU_BaseDagNode* s = static_cast<ACU_BaseDagNode*>(original);
  if (s->isTree())
    return static_cast<ACU_TreeDagNode*>(s)->canonicalTreeCopy(hcs);
  ACU_DagNode* d = static_cast<ACU_DagNode*>(s);
  int n = d->length();
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = d->getArgument(i);
      DagNode* c = hcs->canonicalAt(hcs->insertCanonical(a));
      // Nothing is allocated until an argument differs from its canonical form. If the second of
      // three is the first to differ, the first entry is copied as is, the second takes its
      // replacement and the third is still looked up. When none differs the original itself is
      // returned.
      if (c == a)
        continue;
      // The copy can be marked normalised at once: each argument is replaced by an equal one, so
      // order and multiplicities still hold.
      ACU_DagNode* copy = new ACU_DagNode(this, n, ACU_BaseDagNode::NORMALIZED);
      ACU_Pair* q = copy->pairs();
      for (int j = 0; j < i; ++j)
        q[j] = d->pairs()[j];
      q[i] = {c, d->getMultiplicity(i)};
      for (int j = i + 1; j < n; ++j)
        q[j] = {hcs->canonicalAt(hcs->insertCanonical(d->getArgument(j))), d->getMultiplicity(j)};
      copy->copyCloneInfoFrom(original);
      return copy;
    }
  return original;
}

DagNode*
ACU_Symbol::canonicalCopyAlways(DagNode* original, HashConsSet* hcs)
{
  ACU_BaseDagNode* s = static_cast<ACU_BaseDagNode*>(original);
  int n = s->distinctArgumentCount();
  // A new array node is made even when the arguments are canonical already or the original is a
  // tree.
  ACU_DagNode* copy = new ACU_DagNode(this, n, ACU_BaseDagNode::NORMALIZED);
  int i = 0;
  for (ACU_ArgumentCursor c(s); c.valid(); c.next(), ++i)
    copy->pairs()[i] = {hcs->canonicalAt(hcs->insertCanonical(c.getDag())), c.getMultiplicity()};
  copy->copyCloneInfoFrom(original);
  return copy;
}

//
// Generalized sorts: the sort function folded over the arguments, each
// unit of multiplicity once, as for the left-nested binary term.
//

UnificationSubproblem*
ACU_Symbol::makeUnificationSubproblem(int /* index */)
{
  return new ACU_UnificationSubproblem2(this);
}

int
ACU_Symbol::unificationPriority() const
{
  return getIdentity() != nullptr ? 20 : 10;
}

bool
ACU_Symbol::canResolveTheoryClash()
{
  // With an identity, f(X, Y) can become a term with another top symbol by letting one argument be
  // the identity, so a clash of top symbols need not mean failure.
  return getIdentity() != nullptr;
}

void
ACU_Symbol::computeGeneralizedSort(const SortBdds& sortBdds,
                                   const Vector<int>& realToBdd,
                                   DagNode* subject,
                                   Vector<Bdd>& generalizedSort)
{
  SortBdds& bdds = const_cast<SortBdds&>(sortBdds);
  Vector<Bdd> sortFunction(bdds.sortFunctionBdds(this));
  ACU_DagNode* d = ACU_BaseDagNode::ensureArrayForm(subject);
  int n = d->length();
  d->getArgument(0)->computeGeneralizedSort(sortBdds, realToBdd, generalizedSort);
  // The first copy of the first argument seeds the result, so it is not folded in again.
  // Multiplicities 3 and 2 give 2 + 2 = 4 applications of the binary sort function for 5 units.
  int remaining = d->getMultiplicity(0) - 1;
  int nrBits = sortFunction.length();
  Vector<Bdd> argumentSort;
  for (int i = 0; i < n; ++i)
    {
      if (i > 0)
        remaining = d->getMultiplicity(i);
      if (remaining == 0)
        continue;
      d->getArgument(i)->computeGeneralizedSort(sortBdds, realToBdd, argumentSort);
      for (; remaining > 0; --remaining)
        {
          // The sort function's variables are replaced together: the low ones by the bits
          // accumulated so far, the following ones by the argument's bits. With 3 bits a side,
          // variables 0 to 2 are the left operand and 3 to 5 the right.
          bddPair* pair = bdd_newpair();
          int nrArgumentBits = generalizedSort.length();
          for (int j = 0; j < nrArgumentBits; ++j)
            bdd_setbddpair(pair, j, generalizedSort[j]);
          for (int j = 0; j < argumentSort.length(); ++j)
            bdd_setbddpair(pair, nrArgumentBits + j, argumentSort[j]);
          Vector<Bdd> next(nrBits);
          for (int j = 0; j < nrBits; ++j)
            next[j] = bdd_veccompose(sortFunction[j], pair);
          bdd_freepair(pair);
          generalizedSort = next;
        }
    }
}

void
ACU_Symbol::appendGeneralizedSort(const SortBdds& sortBdds,
                                  const Vector<int>& realToBdd,
                                  DagNode* subject,
                                  Vector<Bdd>& generalizedSort)
{
  SortBdds& bdds = const_cast<SortBdds&>(sortBdds);
  ACU_DagNode* d = ACU_BaseDagNode::ensureArrayForm(subject);
  int n = d->length();
  // The fold runs in a vector of its own because the caller's vector may already hold the bits of
  // other arguments, which must be kept.
  Vector<Bdd> accumulated;
  d->getArgument(0)->appendGeneralizedSort(sortBdds, realToBdd, accumulated);
  int remaining = d->getMultiplicity(0) - 1;
  Vector<Bdd> argumentBits;
  Vector<Bdd> work;
  for (int i = 0; i < n; ++i)
    {
      if (i > 0)
        remaining = d->getMultiplicity(i);
      if (remaining == 0)
        continue;
      // The call below appends, so bits left from the previous argument would otherwise be taken
      // for part of this one.
      argumentBits.contractTo(0);
      d->getArgument(i)->appendGeneralizedSort(sortBdds, realToBdd, argumentBits);
      for (; remaining > 0; --remaining)
        {
          // The operands are joined in a separate vector because the accumulator is emptied and
          // then receives the result.
          work = accumulated;
          for (const Bdd& b : argumentBits)
            work.append(b);
          accumulated.contractTo(0);
          bdds.composeSortFunction(this, work, accumulated);
        }
    }
  for (const Bdd& b : accumulated)
    generalizedSort.append(b);
}
