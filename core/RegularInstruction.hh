// An instruction with the mask of the frame slots that must be protected
// while it is the frame's resume instruction.
#ifndef QUIVE_CORE_REGULAR_INSTRUCTION_HH
#define QUIVE_CORE_REGULAR_INSTRUCTION_HH

#include <cstdint>

#include "core/Instruction.hh"

class RegularInstruction : public Instruction
{
public:
  explicit RegularInstruction(std::int64_t opCode = OTHER) : Instruction(opCode), activeSlots(0) {}

  void setActiveSlots(const NatSet& slots) override;
  void markActiveSlots(const StackMachineFrame* frame) const override;

private:
  std::uint64_t activeSlots;
};

#endif
