// Symbols of valued constants.
#include "core/na/NA_Symbol.hh"

#include "core/DagNode.hh"

// Treats each node as a leaf: eqRewrite goes straight to the equations with no arguments to reduce
// first, and no redex positions are pushed below it. Creating a term or node from an argument list
// gives null, since such a list carries no value.
NA_Symbol::NA_Symbol(int id)
  : Symbol(id, 0)
{
}

bool
NA_Symbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  return applyEquations(subject, context, nullptr);
}

void
NA_Symbol::computeBaseSort(DagNode* subject)
{
  // Nothing is read from the subject, so the base sort does not depend on the value.
  subject->setSortIndex(traverse(0, 0));
}

void
NA_Symbol::normalizeAndComputeSort(DagNode* subject, RewritingContext& context)
{
  subject->setSortFromUniqueIndex(context);
}

Term*
NA_Symbol::createTerm(const Vector<Term*>& /* args */)
{
  return nullptr;
}

DagNode*
NA_Symbol::createDagNode(const Vector<DagNode*>& /* args */)
{
  return nullptr;
}

void
NA_Symbol::pushRedexPositions(DagNode* /* subject */, Vector<RedexPosition>& /* redexStack */, int /* parentIndex */)
{
}

bool
NA_Symbol::isStable() const
{
  return true;
}

DagNode*
NA_Symbol::canonicalCopy(DagNode* original, HashConsSet* /* hcs */)
{
  // There are no arguments to replace by canonical ones, so the given cell itself can become the
  // set's member.
  return original;
}

DagNode*
NA_Symbol::canonicalCopyAlways(DagNode* original, HashConsSet* /* hcs */)
{
  // The clone gives insertFreshCopy a member that stays intact when the original cell is
  // overwritten.
  return original->makeClone();
}
