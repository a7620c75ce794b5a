// The symbol of variables of one sort.
#include "core/variable/VariableSymbol.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/SortBdds.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"

// Gives variables their sort, their rewriting step and their conversion to terms and BDD vectors.
// The sort comes from the symbol, while name and index are read from the node through unchecked
// casts, so those subjects must be variable dag nodes. Building from an argument list yields null,
// as such a list carries no variable name.
VariableSymbol::VariableSymbol(int id)
  : Symbol(id, 0)
{
}

bool
VariableSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  return applyEquations(subject, context, nullptr);
}

void
VariableSymbol::computeBaseSort(DagNode* subject)
{
  subject->setSortIndex(getSort()->getIndexInKind());
}

void
VariableSymbol::normalizeAndComputeSort(DagNode* subject, RewritingContext& context)
{
  subject->setSortFromUniqueIndex(context);
}

Term*
VariableSymbol::createTerm(const Vector<Term*>& /* args */)
{
  return nullptr;
}

DagNode*
VariableSymbol::createDagNode(const Vector<DagNode*>& /* args */)
{
  return nullptr;
}

void
VariableSymbol::pushRedexPositions(DagNode* /* subject */, Vector<RedexPosition>& /* redexStack */, int /* parentIndex */)
{
}

Term*
VariableSymbol::dagToTerm(DagNode* dagNode)
{
  // The term receives only the symbol and the name; the node's index is not carried over.
  return new VariableTerm(this, static_cast<VariableDagNode*>(dagNode)->id());
}

bool
VariableSymbol::isStable() const
{
  return false;
}

DagNode*
VariableSymbol::canonicalCopy(DagNode* original, HashConsSet* /* hcs */)
{
  return original;
}

DagNode*
VariableSymbol::canonicalCopyAlways(DagNode* original, HashConsSet* /* hcs */)
{
  // Unlike canonicalCopy, which may hand back the original, this makes a separate node.
  return original->makeClone();
}

void
VariableSymbol::computeGeneralizedSort(const SortBdds& sortBdds,
                                       const Vector<int>& realToBdd,
                                       DagNode* subject,
                                       Vector<Bdd>& generalizedSort)
{
  // The variable must already have its index: with index 2 and realToBdd[2] equal to 6, first is
  // 6.
  int first = realToBdd[static_cast<VariableDagNode*>(subject)->getIndex()];
  // The width depends on the whole kind, so variables of different sorts in one kind get equally
  // many bits.
  int nrBits = sortBdds.getNrBits(getSort()->getKind()->getIndexWithinModule());
  sortBdds.makeVariableVector(first, nrBits, generalizedSort);
}

void
VariableSymbol::appendGeneralizedSort(const SortBdds& sortBdds,
                                      const Vector<int>& realToBdd,
                                      DagNode* subject,
                                      Vector<Bdd>& generalizedSort)
{
  // Must select the same bits as computeGeneralizedSort, or one variable would get two different
  // encodings.
  int first = realToBdd[static_cast<VariableDagNode*>(subject)->getIndex()];
  int nrBits = sortBdds.getNrBits(getSort()->getKind()->getIndexWithinModule());
  sortBdds.appendVariableVector(first, nrBits, generalizedSort);
}
