// Floats: their sorts and the built-in step that makes one.
#include "builtins/FloatSymbol.hh"

#include "builtins/BuiltInReplacement.hh"
#include "builtins/FloatDagNode.hh"
#include "builtins/FloatTerm.hh"
#include "core/sorts/Sort.hh"

FloatSymbol::FloatSymbol(int id)
  : NA_Symbol(id),
    floatSort(nullptr),
    finiteFloatSort(nullptr)
{
}

void
FloatSymbol::computeBaseSort(DagNode* subject)
{
  subject->setSortIndex(sortOf(static_cast<FloatDagNode*>(subject)->getValue())->getIndexInKind());
}

void
FloatSymbol::fillInSortInfo(Term* subject)
{
  Sort* s = sortOf(static_cast<FloatTerm*>(subject)->getValue());
  subject->setSortInfo(s->getKind(), s->getIndexInKind());
}

Term*
FloatSymbol::dagToTerm(DagNode* dagNode)
{
  return new FloatTerm(this, static_cast<FloatDagNode*>(dagNode)->getValue());
}

bool
FloatSymbol::isConstructor(DagNode* /* subject */)
{
  return true;
}

void
FloatSymbol::compileOpDeclarations()
{
  // The sort of a constant is its value's, so the declarations make no
  // sort diagram (which would warn that they have no least sort).
  compileKinds();
  for (const OpDeclaration& d : getOpDeclarations())
    {
      Sort* range = d.getRange();
      if (floatSort == nullptr || range->getIndexInKind() < floatSort->getIndexInKind())
        floatSort = range;
      if (finiteFloatSort == nullptr || range->getIndexInKind() > finiteFloatSort->getIndexInKind())
        finiteFloatSort = range;
    }
}

bool
FloatSymbol::rewriteToFloat(DagNode* subject, RewritingContext& context, double value)
{
  return builtInRewrite(subject, context, [&](DagNode* s) { FloatDagNode::overwrite(s, this, value); });
}

// The sort of a dag is its value's, never one for them all.
void
FloatSymbol::finalizeSortInfo()
{
  NA_Symbol::finalizeSortInfo();
  sortsFromValues();
}
