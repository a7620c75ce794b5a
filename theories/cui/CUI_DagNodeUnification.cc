// CUI dag nodes in unification: preparing ground subterms, solving at once
// what has one solution, and queueing the rest for the operator's
// unification subproblem.
//
// Without an identity, two nodes of a commutative operator unify by the
// straight or the crossed pairing of their arguments; when the normal-form
// order of the arguments shows that both can give solutions, the pair
// waits for CUI_UnificationSubproblem, otherwise one pairing is solved at
// once. With an identity every equation waits for CUI_UnificationSubproblem2,
// which tries the collapses too. Idempotent operators take no part: only
// their ground terms are unified, by equality.
#include <utility>

#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/TheorySolvedForm.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "theories/cui/CUI_DagNode.hh"
#include "theories/cui/CUI_Symbol.hh"

namespace
{
inline bool
hasIdentity(const CUI_Symbol* s)
{
  return s->leftId() || s->rightId();
}
}  // namespace

// An argument already ground with its sort known is not visited again.
int
CUI_DagNode::computeGroundSubtermSorts()
{
  if (symbol()->idem())
    return DagNode::computeGroundSubtermSorts();
  return computeGroundSortsOfArguments(2, [this](int i) { return getArgument(i); });
}

// A ground node (and every node of an idempotent operator, which is
// ground) meets only variables here: binding one to it is the whole
// answer, as in the base theory.
bool
CUI_DagNode::computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (isGround())
    return DagNode::computeTheorySolvedForm(other, solution, pending);
  if (other == this)
    return true;
  if (hasIdentity(symbol()))
    return queueTheoryEquation(this, other, solution, pending);
  return solveTheoryEquation(
    this,
    other,
    solution,
    pending,
    [&](DagNode* o) { return unifyWithoutIdentity(static_cast<CUI_DagNode*>(o), solution, pending); },
    [&](VariableDagNode* last) {
      DagNode* purified = makePurifiedCopy(solution, pending);
      if (purified == nullptr)
        return false;
      solution.bindVariable(last, purified);
      return true;
    });
}

DagNode*
CUI_DagNode::makePurifiedCopy(UnificationContext& solution, PendingUnificationStack& pending)
{
  CUI_Symbol* s = symbol();
  DagNode* first = getArgument(0);
  DagNode* second = getArgument(1);
  DagNode* newFirst = first;
  if (dynamic_cast<VariableDagNode*>(first) == nullptr)
    {
      VariableDagNode* fresh = solution.makeFreshVariable(s->domainComponent(0));
      if (!first->computeSolvedForm(fresh, solution, pending))
        return nullptr;
      newFirst = fresh;
    }
  DagNode* newSecond = second;
  if (second == first || second->equal(first))
    newSecond = newFirst;
  else if (dynamic_cast<VariableDagNode*>(second) == nullptr)
    {
      VariableDagNode* fresh = solution.makeFreshVariable(s->domainComponent(1));
      if (!second->computeSolvedForm(fresh, solution, pending))
        return nullptr;
      newSecond = fresh;
    }
  if (newFirst == first && newSecond == second)
    return this;
  if (s->comm() && newFirst->compare(newSecond) > 0)
    return new CUI_DagNode(s, newSecond, newFirst);
  return new CUI_DagNode(s, newFirst, newSecond);
}

// Both nodes are in normal form, so each has its smaller argument first.
bool
CUI_DagNode::unifyWithoutIdentity(CUI_DagNode* other, UnificationContext& solution, PendingUnificationStack& pending)
{
  DagNode* a1 = getArgument(0);
  DagNode* a2 = getArgument(1);
  DagNode* b1 = other->getArgument(0);
  DagNode* b2 = other->getArgument(1);
  if (!symbol()->comm())
    return a1->computeSolvedForm(b1, solution, pending) && a2->computeSolvedForm(b2, solution, pending);
  if (a1->equal(b1))
    return a2->computeSolvedForm(b2, solution, pending);
  // (p1, p2) is the node whose first argument is smaller.
  DagNode* p1 = a1;
  DagNode* p2 = a2;
  DagNode* q1 = b1;
  DagNode* q2 = b2;
  CUI_DagNode* p = this;
  CUI_DagNode* q = other;
  if (a1->compare(b1) > 0)
    {
      std::swap(p1, q1);
      std::swap(p2, q2);
      std::swap(p, q);
    }
  int r = p2->compare(q1);
  if (r == 0)
    return p1->computeSolvedForm(q2, solution, pending);
  if (r > 0)
    {
      if (p2->equal(q2))
        return p1->computeSolvedForm(q1, solution, pending);
      if (p2->compare(q2) < 0 || !q1->equal(q2))
        {
          pending.push(symbol(), p, q);
          return true;
        }
    }
  else if (!p1->equal(p2) && !q1->equal(q2))
    {
      pending.push(symbol(), p, q);
      return true;
    }
  return p1->computeSolvedForm(q1, solution, pending) && p2->computeSolvedForm(q2, solution, pending);
}
