// The instruction at the bottom of every run: every operation does nothing.
#ifndef QUIVE_CORE_NULL_INSTRUCTION_HH
#define QUIVE_CORE_NULL_INSTRUCTION_HH

#include "core/stackmachine/Instruction.hh"

class NullInstruction : public Instruction
{
public:
  NullInstruction() : Instruction(OTHER) {}

  void execute(StackMachine* machine) const override;
  void setActiveSlots(const NatSet& slots) override;
  void markActiveSlots(const StackMachineFrame* frame) const override;

  // The one shared instance, made on first use.
  static NullInstruction* getNullInstruction();
};

#endif
