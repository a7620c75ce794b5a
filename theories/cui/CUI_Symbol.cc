// CUI symbols: declarations, sorts, equational rewriting under the
// standard, user and memoised strategies, canonical copies and the
// generalised sorts of unification.
#include "theories/cui/CUI_Symbol.hh"

#include "core/memory/HashConsSet.hh"
#include "core/RedexPosition.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/SortBdds.hh"
#include "theories/cui/CUI_DagNode.hh"
#include "theories/cui/CUI_Term.hh"
#include "theories/cui/CUI_UnificationSubproblem.hh"
#include "theories/cui/CUI_UnificationSubproblem2.hh"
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
  d->setSortFromUniqueIndex(this, context, [this](DagNode* n) { computeBaseSort(n); });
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

// Only a commutative operator without identity, or one with an identity,
// has equations waiting for a subproblem.
UnificationSubproblem*
CUI_Symbol::makeUnificationSubproblem(int /* index */)
{
  if (leftId() || rightId())
    return new CUI_UnificationSubproblem2;
  return new CUI_UnificationSubproblem;
}

bool
CUI_Symbol::canResolveTheoryClash()
{
  return leftId() || rightId();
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
      if (!(d->getArgument(0)->isReduced() && d->getArgument(1)->isReduced()))
        reduceArguments(d, context);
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

namespace
{
// The CUI nodes whose arguments are being reduced, shared by every
// reduction: one started while another runs works above the entries of
// the outer one and leaves the stack as it found it.
Vector<CUI_DagNode*> pendingNodes;

inline bool
reducedHere(const DagNode* d)
{
  const CUI_DagNode* c = dynamic_cast<const CUI_DagNode*>(d);
  return c != nullptr && c->symbol()->standardStrategy();
}
}  // namespace

// The arguments, left to right, each to normal form, in the order the
// recursive reduction would take; CUI arguments of standard-strategy
// operators are reduced on an explicit stack, so that a deep nest of them
// (a list built by equations, say) costs no machine stack. Every pending
// node is an argument of the one below it, so all stay reachable from the
// subject while equations run.
void
CUI_Symbol::reduceArguments(CUI_DagNode* subject, RewritingContext& context)
{
  int base = pendingNodes.length();
  pendingNodes.append(subject);
  while (pendingNodes.length() > base)
    {
      CUI_DagNode* d = pendingNodes[pendingNodes.length() - 1];
      DagNode* a = d->getArgument(0);
      if (a->isReduced())
        a = d->getArgument(1);
      if (!a->isReduced())
        {
          if (reducedHere(a))
            pendingNodes.append(static_cast<CUI_DagNode*>(a));
          else if (!a->symbol()->eqRewrite(a, context))
            {
              a->setReduced();
              FreeSymbol::setSortOfReduced(a, context);
            }
          continue;
        }
      pendingNodes.contractTo(pendingNodes.length() - 1);
      if (d == subject)
        break;
      // The node's own step, as its eqRewrite would take it; a node that
      // was rewritten is looked at again from its parent.
      CUI_Symbol* s = d->symbol();
      if (d->normalizeAtTop() || (!s->getEquations().empty() && s->applyEquations(d, context, nullptr)))
        continue;
      d->setReduced();
      FreeSymbol::setSortOfReduced(d, context);
    }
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
