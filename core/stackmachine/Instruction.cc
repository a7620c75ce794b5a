// The default live-slot bookkeeping of instructions: nothing to protect.
#include "core/stackmachine/Instruction.hh"

void
Instruction::setActiveSlots(const NatSet& /* slots */)
{
}

void
Instruction::markActiveSlots(const StackMachineFrame* /* frame */) const
{
}
