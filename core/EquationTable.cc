// The equation table of a symbol.
#include "core/EquationTable.hh"

#include "core/Equation.hh"
#include "foundation/Diagnostics.hh"

// Stops with an internal error when equations are to be compiled or applied, and passes a reset on
// to the equations held.
void
EquationTable::compileEquations()
{
  fatalInternalError("EquationTable::compileEquations is not built yet");
}

bool
EquationTable::applyEquations(DagNode* /* subject */, RewritingContext& /* context */, ExtensionInfo* /* extensionInfo */)
{
  fatalInternalError("EquationTable::applyEquations is not built yet");
}

bool
EquationTable::applyNonOwiseEquations(DagNode* /* subject */,
                                      RewritingContext& /* context */,
                                      ExtensionInfo* /* extensionInfo */)
{
  fatalInternalError("EquationTable::applyNonOwiseEquations is not built yet");
}

// Resets the entries in stored order without a null test, so the table must hold no null; an empty
// table does nothing.
void
EquationTable::resetEachEquation()
{
  for (Equation* e : equations)
    e->reset();
}
