// Rules.
#include "core/Rule.hh"

#include "foundation/Diagnostics.hh"

// Each member defined here does nothing but raise a fatal internal error whose message carries the
// member's name.
Rule::~Rule()
{
  fatalInternalError("Rule::~Rule is not built yet");
}

void
Rule::print(std::ostream& /* s */) const
{
  fatalInternalError("Rule::print is not built yet");
}

int
Rule::traceBeginTrial(DagNode* /* subject */, RewritingContext& /* context */) const
{
  fatalInternalError("Rule::traceBeginTrial is not built yet");
}
