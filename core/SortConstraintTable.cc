// The membership-axiom table of a symbol.
#include "core/SortConstraintTable.hh"

#include "core/Sort.hh"
#include "core/SortConstraint.hh"
#include "foundation/Diagnostics.hh"

// Compares membership axioms by the index of their sort within its kind; the other members only
// raise a fatal internal error.
void
SortConstraintTable::arrangeSortConstraints()
{
  fatalInternalError("SortConstraintTable::arrangeSortConstraints is not built yet");
}

void
SortConstraintTable::constrainToSmallerSort(DagNode* /* subject */, RewritingContext& /* context */)
{
  fatalInternalError("SortConstraintTable::constrainToSmallerSort is not built yet");
}

bool
SortConstraintTable::sortConstraintLt(SortConstraint* a, SortConstraint* b)
{
  // Higher indices come first: 5 goes before 2. Equal indices answer false both ways, as a strict
  // ordering must.
  return b->getSort()->getIndexInKind() < a->getSort()->getIndexInKind();
}

void
SortConstraintTable::compileSortConstraints()
{
  fatalInternalError("SortConstraintTable::compileSortConstraints is not built yet");
}
