// Compiling recorded function evaluations into instruction chains.
#include "core/StackMachineRhsCompiler.hh"

#include "foundation/Diagnostics.hh"

Instruction*
StackMachineRhsCompiler::compileRhsInstructions()
{
  fatalInternalError("StackMachineRhsCompiler::compileRhsInstructions is not built yet");
}

void
StackMachineRhsCompiler::dump(std::ostream& /* s */, int /* indentLevel */) const
{
  fatalInternalError("StackMachineRhsCompiler::dump is not built yet");
}
