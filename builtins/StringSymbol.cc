// Strings: their sorts and the built-in step that makes one.
#include "builtins/StringSymbol.hh"

#include <utility>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/StringDagNode.hh"
#include "builtins/StringTerm.hh"
#include "core/sorts/Sort.hh"

StringSymbol::StringSymbol(int id)
  : NA_Symbol(id),
    stringSort(nullptr),
    charSort(nullptr)
{
}

void
StringSymbol::computeBaseSort(DagNode* subject)
{
  subject->setSortIndex(sortOf(static_cast<StringDagNode*>(subject)->getValue())->getIndexInKind());
}

void
StringSymbol::fillInSortInfo(Term* subject)
{
  Sort* s = sortOf(static_cast<StringTerm*>(subject)->getValue());
  subject->setSortInfo(s->getKind(), s->getIndexInKind());
}

Term*
StringSymbol::dagToTerm(DagNode* dagNode)
{
  return new StringTerm(this, static_cast<StringDagNode*>(dagNode)->getValue());
}

bool
StringSymbol::isConstructor(DagNode* /* subject */)
{
  return true;
}

void
StringSymbol::compileOpDeclarations()
{
  // The sort of a constant is its value's, so the declarations make no
  // sort diagram (which would warn that they have no least sort).
  compileKinds();
  for (const OpDeclaration& d : getOpDeclarations())
    {
      Sort* range = d.getRange();
      if (stringSort == nullptr || range->getIndexInKind() < stringSort->getIndexInKind())
        stringSort = range;
      if (charSort == nullptr || range->getIndexInKind() > charSort->getIndexInKind())
        charSort = range;
    }
}

bool
StringSymbol::rewriteToString(DagNode* subject, RewritingContext& context, Rope value)
{
  return builtInRewrite(subject, context, [&](DagNode* s) { StringDagNode::overwrite(s, this, std::move(value)); });
}

// The sort of a dag is its value's, never one for them all.
void
StringSymbol::finalizeSortInfo()
{
  NA_Symbol::finalizeSortInfo();
  sortsFromValues();
}
