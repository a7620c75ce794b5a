// Membership axioms.
#include "core/SortConstraint.hh"

#include "foundation/Diagnostics.hh"

// Both members defined here do nothing but raise a fatal internal error whose message carries the
// member's name.
void
SortConstraint::print(std::ostream& /* s */) const
{
  fatalInternalError("SortConstraint::print is not built yet");
}

int
SortConstraint::traceBeginTrial(DagNode* /* subject */, RewritingContext& /* context */) const
{
  fatalInternalError("SortConstraint::traceBeginTrial is not built yet");
}
