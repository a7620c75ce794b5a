// Statements: the shared base.
#include "core/PreEquation.hh"

#include "foundation/Diagnostics.hh"

// Defines the shared empty condition list, and drops the left-hand side's dag on reset.
const Vector<ConditionFragment*> PreEquation::noCondition;

PreEquation::~PreEquation()
{
  fatalInternalError("PreEquation::~PreEquation is not built yet");
}

void
PreEquation::reset()
{
  lhsDag.setNode(nullptr);
}
