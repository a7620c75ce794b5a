// Equations.
#include "core/Equation.hh"

#include "foundation/Diagnostics.hh"

// Each operation here ends in fatalInternalError with its own name; traceBeginTrial returns no
// value, so it relies on that call not returning.
Equation::~Equation()
{
  fatalInternalError("Equation::~Equation is not built yet");
}

void
Equation::print(std::ostream& /* s */) const
{
  fatalInternalError("Equation::print is not built yet");
}

int
Equation::traceBeginTrial(DagNode* /* subject */, RewritingContext& /* context */) const
{
  fatalInternalError("Equation::traceBeginTrial is not built yet");
}
