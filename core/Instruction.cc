// The base of stack-machine instructions: no slots to keep.
#include "core/Instruction.hh"

void
Instruction::setActiveSlots(const NatSet& /* slots */)
{
}

void
Instruction::markActiveSlots(const StackMachineFrame* /* frame */) const
{
}
