// The default refusal of stack-machine compilation.
#include "core/RhsAutomaton.hh"

bool
RhsAutomaton::recordInfo(StackMachineRhsCompiler& /* compiler */)
{
  return false;
}
