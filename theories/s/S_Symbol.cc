// Iterated operators: sort paths, sorts, equational and rule rewriting at
// the top of a tower, canonical copies and the generalised sorts of
// unification.
#include "theories/s/S_Symbol.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/memory/HashConsSet.hh"
#include "core/RedexPosition.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/SortBdds.hh"
#include "foundation/Diagnostics.hh"
#include "theories/free/FreeSymbol.hh"
#include "theories/s/S_DagNode.hh"
#include "theories/s/S_ExtensionInfo.hh"
#include "theories/s/S_Term.hh"

S_Symbol::S_Symbol(int id, const Vector<int>& strategy, bool memoFlag)
  : Symbol(id, 1, memoFlag)
{
  setStrategy(strategy, 1, memoFlag);
}

S_Symbol::~S_Symbol() = default;

//
// Sort paths.
//

void
S_Symbol::compileOpDeclarations()
{
  Symbol::compileOpDeclarations();
  if (getOpDeclarations().empty() || specialSortHandling())
    {
      sortPaths.contractTo(0);
      return;
    }
  int nrSorts = domainComponent(0)->getNrSorts();
  sortPaths.resize(nrSorts);
  for (int i = 0; i < nrSorts; ++i)
    computeSortPath(i, sortPaths[i]);
}

// An operator whose argument lies in another kind than its range cannot be
// applied to its own result: past the first application a tower is in the
// error sort of the range kind.
void
S_Symbol::computeSortPath(int sortIndex, SortPath& path) const
{
  int status = getConstructorStatus();
  path.constructorLimit = (status == IS_NON_CONSTRUCTOR) ? 0 : -1;
  bool searching = status == IS_COMPLEX;
  bool sameKind = domainComponent(0) == rangeComponent();
  Vector<int> position(rangeComponent()->getNrSorts());
  for (int& p : position)
    p = -1;
  path.sorts.contractTo(0);
  int c = sortIndex;
  for (;;)
    {
      bool applicable = sameKind || path.sorts.empty();
      if (searching && (!applicable || constructorTraverse(0, c) == 0))
        {
          path.constructorLimit = path.sorts.length();
          searching = false;
        }
      c = applicable ? traverse(0, c) : static_cast<int>(Sort::ERROR_SORT);
      if (position[c] != -1)
        break;
      position[c] = path.sorts.length();
      path.sorts.append(c);
    }
  path.cycleStart = position[c];
}

int
S_Symbol::iteratedSortIndex(int sortIndex, const mpz_class& n) const
{
  if (n.fits_ulong_p())
    return iteratedSortIndex(sortIndex, static_cast<std::uint64_t>(n.get_ui()));
  // A count this big is past the prefix; a cycle of one sort, the usual
  // case, needs no arithmetic on it.
  const SortPath& path = sortPaths[sortIndex];
  int start = path.cycleStart;
  unsigned long period = static_cast<unsigned long>(path.sorts.length() - start);
  if (period == 1)
    return path.sorts[start];
  mpz_class beyond = n - (start + 1);
  return path.sorts[start + static_cast<int>(mpz_fdiv_ui(beyond.get_mpz_t(), period))];
}

//
// Sorts.
//

void
S_Symbol::finalizeSortInfo()
{
  Symbol::finalizeSortInfo();
  if (!kindLevelDeclarationsOnly() && !sortConstraintFree())
    {
      IssueWarning("membership axioms are not guaranteed to work correctly for iterated symbol "
                   << quoted(static_cast<const Symbol*>(this))
                   << " as it has declarations that are not at the kind level.");
    }
}

void
S_Symbol::computeBaseSort(DagNode* subject)
{
  S_DagNode* d = static_cast<S_DagNode*>(subject);
  int argumentSort = d->getArgument()->getSortIndex();
  d->setSortIndex(d->hasSmallCount() ? iteratedSortIndex(argumentSort, d->getSmallCount())
                                     : iteratedSortIndex(argumentSort, d->getBigCount()));
}

void
S_Symbol::normalizeAndComputeSort(DagNode* subject, RewritingContext& context)
{
  S_DagNode* d = static_cast<S_DagNode*>(subject);
  DagNode* a = d->getArgument();
  if (a->getSortIndex() == Sort::SORT_UNKNOWN)
    a->symbol()->normalizeAndComputeSort(a, context);
  d->foldArgument();
  d->setSortFromUniqueIndex(this, context, [this](DagNode* n) { computeBaseSort(n); });
}

void
S_Symbol::fillInSortInfo(Term* subject)
{
  S_Term* t = static_cast<S_Term*>(subject);
  Term* argument = t->getArgument();
  fillInArgumentSortInfo(argument);
  t->setSortInfo(rangeComponent(), iteratedSortIndex(argument->getSortIndex(), t->getCount()));
}

bool
S_Symbol::isConstructor(DagNode* subject)
{
  S_DagNode* d = static_cast<S_DagNode*>(subject);
  int limit = sortPaths[d->getArgument()->getSortIndex()].constructorLimit;
  if (limit == -1)
    return true;
  return d->hasSmallCount() && d->getSmallCount() <= static_cast<std::uint64_t>(limit);
}

//
// Terms and dags.
//

Term*
S_Symbol::createTerm(const Vector<Term*>& args)
{
  return new S_Term(this, 1, args[0]);
}

DagNode*
S_Symbol::createDagNode(const Vector<DagNode*>& args)
{
  return new S_DagNode(this, std::uint64_t(1), args[0]);
}

Term*
S_Symbol::dagToTerm(DagNode* dagNode)
{
  S_DagNode* d = static_cast<S_DagNode*>(dagNode);
  DagNode* a = d->getArgument();
  mpz_class scratch;
  return new S_Term(this, d->getCount(scratch), a->symbol()->dagToTerm(a));
}

void
S_Symbol::pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex)
{
  DagNode* a = static_cast<S_DagNode*>(subject)->getArgument();
  if (getFrozen().contains(0) || a->isUnstackable())
    return;
  redexStack.append(RedexPosition(a, parentIndex, 0, eagerArgument(0) ? RedexPosition::EAGER_POSITION : 0));
}

int
S_Symbol::unificationPriority() const
{
  return 1;
}

bool
S_Symbol::isStable() const
{
  return true;
}

DagNode*
S_Symbol::canonicalCopy(DagNode* original, HashConsSet* hcs)
{
  S_DagNode* d = static_cast<S_DagNode*>(original);
  DagNode* a = d->getArgument();
  DagNode* c = hcs->canonicalAt(hcs->insertCanonical(a));
  if (c == a)
    return original;
  S_DagNode* copy = static_cast<S_DagNode*>(d->copyWithReplacement(0, c));
  copy->copyCloneInfoFrom(d);
  return copy;
}

DagNode*
S_Symbol::canonicalCopyAlways(DagNode* original, HashConsSet* hcs)
{
  S_DagNode* d = static_cast<S_DagNode*>(original);
  DagNode* c = hcs->canonicalAt(hcs->insertCanonical(d->getArgument()));
  S_DagNode* copy = static_cast<S_DagNode*>(d->copyWithReplacement(0, c));
  copy->copyCloneInfoFrom(d);
  return copy;
}

//
// Rewriting at the top.
//

// Every equation attempt carries an extension record, so that an equation
// for a lower tower matches the bottom of a higher one and the rest of the
// tower stays on top of its result.
bool
S_Symbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  S_DagNode* d = static_cast<S_DagNode*>(subject);
  if (standardStrategy())
    {
      reduceArgument(d, context);
      if (getEquations().empty())
        return false;
      S_ExtensionInfo extensionInfo(d);
      return applyEquations(d, context, &extensionInfo);
    }
  if (isMemoized())
    {
      MemoTable::SourceSet from;
      rewriteWithStrategy(d, context, &from);
      memoEnter(from, subject);
      return false;
    }
  return rewriteWithStrategy(d, context, nullptr);
}

// An argument that rewrites to a tower of this symbol is taken over at
// once, unreduced, and its own argument reduced in turn: a tower that the
// argument's equations build one application at a time (s f(n) -> s s
// f(n - 1) -> ...) is then reduced in this one frame instead of one nested
// reduction per application. Taking an inner tower over before its own
// equations are tried loses nothing, since the equations tried at the top
// of the folded tower match its lower parts too.
void
S_Symbol::reduceArgument(S_DagNode* subject, RewritingContext& context)
{
  for (;;)
    {
      DagNode* a = subject->getArgument();
      if (a->isReduced())
        break;
      if (a->symbol() == this)
        subject->foldArgument();
      else if (!a->symbol()->eqRewrite(a, context))
        {
          a->setReduced();
          FreeSymbol::setSortOfReduced(a, context);
        }
    }
  subject->foldArgument();
}

bool
S_Symbol::applyAtTop(S_DagNode* subject, RewritingContext& context, bool last)
{
  if (getEquations().empty())
    return false;
  S_ExtensionInfo extensionInfo(subject);
  return last ? applyEquations(subject, context, &extensionInfo)
              : applyNonOwiseEquations(subject, context, &extensionInfo);
}

// With memoisation (`memo` not null) a memo hit before an attempt at the
// top ends the walk, and a rewrite is followed at once by the reduction of
// the result to normal form, which is what the memo entry records.
bool
S_Symbol::rewriteWithStrategy(S_DagNode* subject, RewritingContext& context, MemoTable::SourceSet* memo)
{
  const Vector<int>& strategy = getStrategy();
  int length = strategy.length();
  bool seenZero = false;
  for (int i = 0; i < length; ++i)
    {
      if (strategy[i] != 0)
        {
          if (seenZero)
            {
              subject->setArgument(subject->getArgument()->makeReducibleCopy());
              subject->setSortIndex(Sort::SORT_UNKNOWN);
            }
          reduceArgument(subject, context);
          continue;
        }
      if (!seenZero)
        {
          DagNode* a = subject->getArgument();
          if (a->getSortIndex() == Sort::SORT_UNKNOWN)
            a->symbol()->normalizeAndComputeSort(a, context);
          seenZero = true;
        }
      subject->foldArgument();
      if (memo != nullptr && memoLookup(*memo, subject, context))
        return true;
      if (applyAtTop(subject, context, i + 1 == length))
        {
          if (memo != nullptr)
            FreeSymbol::reduceArgument(subject, context);
          return true;
        }
    }
  return false;
}

DagNode*
S_Symbol::ruleRewrite(DagNode* subject, RewritingContext& context)
{
  if (getRules().empty())
    return applyRules(subject, context, nullptr);
  S_ExtensionInfo extensionInfo(static_cast<S_DagNode*>(subject));
  return applyRules(subject, context, &extensionInfo);
}

//
// Generalised sorts.
//

void
S_Symbol::computeSortFunctionBdds(const SortBdds& /* sortBdds */, Vector<Bdd>& /* sortFunctionBdds */) const
{
  // The sort of a tower comes from the sort paths, not from composed
  // sort functions.
}

// Bit k of the result is the disjunction, over the argument sorts i whose
// tower has a sort with bit k set, of the condition that the argument has
// sort i.
void
S_Symbol::computeGeneralizedSortBits(const SortBdds& sortBdds,
                                     const Vector<Bdd>& argumentBits,
                                     S_DagNode* subject,
                                     Vector<Bdd>& result) const
{
  int nrBits = sortBdds.getNrBits(rangeComponent()->getIndexWithinModule());
  result.resize(nrBits);
  for (Bdd& b : result)
    b = bdd_false();
  int nrArgumentBits = argumentBits.length();
  Vector<Bdd> negated(nrArgumentBits);
  for (int k = 0; k < nrArgumentBits; ++k)
    negated[k] = !argumentBits[k];
  mpz_class scratch;
  const mpz_class& count = subject->getCount(scratch);
  int nrSorts = domainComponent(0)->getNrSorts();
  for (int i = 0; i < nrSorts; ++i)
    {
      Bdd hasSort = bdd_true();
      for (int k = 0; k < nrArgumentBits; ++k)
        hasSort &= ((i >> k) & 1) ? argumentBits[k] : negated[k];
      int r = iteratedSortIndex(i, count);
      for (int k = 0; k < nrBits; ++k)
        {
          if ((r >> k) & 1)
            result[k] |= hasSort;
        }
    }
}

void
S_Symbol::computeGeneralizedSort(const SortBdds& sortBdds,
                                 const Vector<int>& realToBdd,
                                 DagNode* subject,
                                 Vector<Bdd>& generalizedSort)
{
  S_DagNode* d = static_cast<S_DagNode*>(subject);
  Vector<Bdd> argumentBits;
  d->getArgument()->computeGeneralizedSort(sortBdds, realToBdd, argumentBits);
  computeGeneralizedSortBits(sortBdds, argumentBits, d, generalizedSort);
}

void
S_Symbol::appendGeneralizedSort(const SortBdds& sortBdds,
                                const Vector<int>& realToBdd,
                                DagNode* subject,
                                Vector<Bdd>& generalizedSort)
{
  S_DagNode* d = static_cast<S_DagNode*>(subject);
  Vector<Bdd> argumentBits;
  d->getArgument()->appendGeneralizedSort(sortBdds, realToBdd, argumentBits);
  Vector<Bdd> bits;
  computeGeneralizedSortBits(sortBdds, argumentBits, d, bits);
  for (const Bdd& b : bits)
    generalizedSort.append(b);
}
