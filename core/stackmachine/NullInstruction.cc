// The instruction at the bottom of every run.
#include "core/stackmachine/NullInstruction.hh"

void
NullInstruction::execute(StackMachine* /* machine */) const
{
}

void
NullInstruction::setActiveSlots(const NatSet& /* slots */)
{
}

void
NullInstruction::markActiveSlots(const StackMachineFrame* /* frame */) const
{
}

NullInstruction*
NullInstruction::getNullInstruction()
{
  static NullInstruction shared;
  return &shared;
}
