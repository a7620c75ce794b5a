// CUI symbols: declarations, sorts, equational rewriting under the
// standard, user and memoised strategies, canonical copies and the
// generalised sorts of unification.
#include "theories/cui/CUI_Symbol.hh"

#include "core/HashConsSet.hh"
#include "core/RedexPosition.hh"
#include "core/RewritingContext.hh"
#include "core/SortBdds.hh"
#include "theories/cui/CUI_DagNode.hh"
#include "theories/cui/CUI_Term.hh"
#include "theories/free/FreeSymbol.hh"

CUI_Symbol::CUI_Symbol(int id, const Vector<int>& strategy, bool memoFlag, int axioms)
  : BinarySymbol(id, memoFlag),
    axioms(axioms)
{
  if (comm())
    setSymmetricStrategy(strategy);
  else
    setStrategy(strategy, 2, memoFlag);
}

CUI_Symbol::~CUI_Symbol() = default;

//
// Declarations.
//

void
CUI_Symbol::compileOpDeclarations()
{
  if (comm())
    addSwappedDeclarations();
  BinarySymbol::compileOpDeclarations();
  if (idem())
    checkIdempotenceCollapse();
}

// For a commutative operator the left check covers both sides.
void
CUI_Symbol::postOpDeclarationPass()
{
  processIdentity();
  if (leftId())
    checkLeftIdentityCollapse();
  if (rightId() && !comm())
    checkRightIdentityCollapse();
}

void
CUI_Symbol::setFrozen(const NatSet& frozen)
{
  if (comm())
    setSymmetricFrozen(frozen);
  else
    Strategy::setFrozen(frozen);
}

//
// Sorts.
//

void
CUI_Symbol::computeBaseSort(DagNode* subject)
{
  CUI_DagNode* d = static_cast<CUI_DagNode*>(subject);
  d->setSortIndex(traverse(traverse(0, d->getArgument(0)->getSortIndex()), d->getArgument(1)->getSortIndex()));
}

void
CUI_Symbol::normalizeAndComputeSort(DagNode* subject, RewritingContext& context)
{
  CUI_DagNode* d = static_cast<CUI_DagNode*>(subject);
  for (int i = 0; i < 2; ++i)
    {
      DagNode* a = d->getArgument(i);
      if (a->getSortIndex() == Sort::SORT_UNKNOWN)
        a->symbol()->normalizeAndComputeSort(a, context);
    }
  if (d->normalizeAtTop())
    return;
  int unique = getUniqueSortIndex();
  if (unique == SORT_FROM_DIAGRAM)
    computeBaseSort(d);
  else if (unique == SORT_NEEDS_MEMBERSHIPS)
    computeSortWithConstraints(d, context);
  else
    d->setSortIndex(unique);
}

//
// Terms and dags.
//

Term*
CUI_Symbol::createTerm(const Vector<Term*>& args)
{
  return new CUI_Term(this, args[0], args[1]);
}

DagNode*
CUI_Symbol::createDagNode(const Vector<DagNode*>& args)
{
  return new CUI_DagNode(this, args[0], args[1]);
}

Term*
CUI_Symbol::dagToTerm(DagNode* dagNode)
{
  CUI_DagNode* d = static_cast<CUI_DagNode*>(dagNode);
  DagNode* first = d->getArgument(0);
  DagNode* second = d->getArgument(1);
  return new CUI_Term(this, first->symbol()->dagToTerm(first), second->symbol()->dagToTerm(second));
}

void
CUI_Symbol::pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex)
{
  CUI_DagNode* d = static_cast<CUI_DagNode*>(subject);
  const NatSet& frozen = getFrozen();
  for (int i = 0; i < 2; ++i)
    {
      DagNode* a = d->getArgument(i);
      if (frozen.contains(i) || a->isUnstackable())
        continue;
      redexStack.append(RedexPosition(a, parentIndex, i, eagerArgument(i) ? RedexPosition::EAGER_POSITION : 0));
    }
}

int
CUI_Symbol::unificationPriority() const
{
  if (idem())
    return Symbol::unificationPriority();
  return (comm() ? 1 : 0) + (leftId() ? 2 : 0) + (rightId() ? 2 : 0);
}

DagNode*
CUI_Symbol::canonicalCopy(DagNode* original, HashConsSet* hcs)
{
  CUI_DagNode* d = static_cast<CUI_DagNode*>(original);
  DagNode* first = d->getArgument(0);
  DagNode* second = d->getArgument(1);
  DagNode* c0 = hcs->canonicalAt(hcs->insertCanonical(first));
  DagNode* c1 = hcs->canonicalAt(hcs->insertCanonical(second));
  if (c0 == first && c1 == second)
    return original;
  CUI_DagNode* copy = new CUI_DagNode(this, c0, c1);
  copy->copyCloneInfoFrom(original);
  return copy;
}

DagNode*
CUI_Symbol::canonicalCopyAlways(DagNode* original, HashConsSet* hcs)
{
  CUI_DagNode* d = static_cast<CUI_DagNode*>(original);
  DagNode* c0 = hcs->canonicalAt(hcs->insertCanonical(d->getArgument(0)));
  DagNode* c1 = hcs->canonicalAt(hcs->insertCanonical(d->getArgument(1)));
  CUI_DagNode* copy = new CUI_DagNode(this, c0, c1);
  copy->copyCloneInfoFrom(original);
  return copy;
}

//
// Equational rewriting.
//

// A collapse under the standard strategy leaves the reduced survivor in
// the cell; the reduction loop then finishes it as a dag of its own
// symbol.
bool
CUI_Symbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  CUI_DagNode* d = static_cast<CUI_DagNode*>(subject);
  if (standardStrategy())
    {
      FreeSymbol::reduceArgument(d->getArgument(0), context);
      FreeSymbol::reduceArgument(d->getArgument(1), context);
      if (d->normalizeAtTop())
        return false;
      return !getEquations().empty() && applyEquations(subject, context, nullptr);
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

bool
CUI_Symbol::applyAtTop(DagNode* subject, RewritingContext& context, bool last)
{
  if (getEquations().empty())
    return false;
  return last ? applyEquations(subject, context, nullptr) : applyNonOwiseEquations(subject, context, nullptr);
}

// Each argument the strategy names is reduced in turn (once the equations
// have been tried, through a reducible copy, so that dags sharing it keep
// their form); each 0 normalises the node, computing the arguments' sorts
// the first time, and tries the equations (only the non-owise ones before
// the last entry). With memoisation a memo hit ends the walk, and a rewrite
// or a collapse is followed at once by the reduction of the result, so
// that what the memo records is a normal form.
bool
CUI_Symbol::rewriteWithStrategy(CUI_DagNode* subject, RewritingContext& context, MemoTable::SourceSet* memo)
{
  const Vector<int>& strategy = getStrategy();
  int length = strategy.length();
  bool seenZero = false;
  for (int i = 0; i < length; ++i)
    {
      int a = strategy[i];
      if (a != 0)
        {
          int k = a - 1;
          if (seenZero)
            {
              subject->setArgument(k, subject->getArgument(k)->makeReducibleCopy());
              subject->setSortIndex(Sort::SORT_UNKNOWN);
            }
          FreeSymbol::reduceArgument(subject->getArgument(k), context);
          continue;
        }
      if (!seenZero)
        {
          for (int j = 0; j < 2; ++j)
            {
              DagNode* arg = subject->getArgument(j);
              if (arg->getSortIndex() == Sort::SORT_UNKNOWN)
                arg->symbol()->normalizeAndComputeSort(arg, context);
            }
          seenZero = true;
        }
      if (subject->normalizeAtTop())
        {
          if (memo != nullptr)
            {
              FreeSymbol::reduceArgument(subject, context);
              return false;
            }
          return !subject->isReduced();
        }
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

//
// Generalised sorts.
//

void
CUI_Symbol::computeGeneralizedSort(const SortBdds& sortBdds,
                                   const Vector<int>& realToBdd,
                                   DagNode* subject,
                                   Vector<Bdd>& generalizedSort)
{
  CUI_DagNode* d = static_cast<CUI_DagNode*>(subject);
  Vector<Bdd> argumentBdds;
  for (int i = 0; i < 2; ++i)
    {
      Vector<Bdd> g;
      d->getArgument(i)->computeGeneralizedSort(sortBdds, realToBdd, g);
      for (const Bdd& b : g)
        argumentBdds.append(b);
    }
  generalizedSort.contractTo(0);
  const_cast<SortBdds&>(sortBdds).composeSortFunction(this, argumentBdds, generalizedSort);
}

void
CUI_Symbol::appendGeneralizedSort(const SortBdds& sortBdds,
                                  const Vector<int>& realToBdd,
                                  DagNode* subject,
                                  Vector<Bdd>& generalizedSort)
{
  CUI_DagNode* d = static_cast<CUI_DagNode*>(subject);
  Vector<Bdd> argumentBdds;
  d->getArgument(0)->appendGeneralizedSort(sortBdds, realToBdd, argumentBdds);
  d->getArgument(1)->appendGeneralizedSort(sortBdds, realToBdd, argumentBdds);
  const_cast<SortBdds&>(sortBdds).composeSortFunction(this, argumentBdds, generalizedSort);
}
