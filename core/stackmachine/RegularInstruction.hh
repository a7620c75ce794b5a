// An instruction with the mask of the frame slots that must be protected
// while it is the frame's resume instruction.
#ifndef QUIVE_CORE_REGULAR_INSTRUCTION_HH
#define QUIVE_CORE_REGULAR_INSTRUCTION_HH

#include <cstdint>

#include "core/stackmachine/Instruction.hh"

class RegularInstruction : public Instruction
{
public:
  explicit RegularInstruction(std::int64_t opCode = OTHER) : Instruction(opCode), activeSlots(0) {}
  // A copy would share the original's entry in the table of high slots.
  RegularInstruction(const RegularInstruction&) = delete;
  RegularInstruction& operator=(const RegularInstruction&) = delete;
  ~RegularInstruction() override;

  void setActiveSlots(const NatSet& slots) override;
  void markActiveSlots(const StackMachineFrame* frame) const override;

private:
  // Bit s stands for slot s below HIGH_SLOTS. Only the first frame of a run
  // (a command's term with many distinct subterms) has slots beyond; the
  // top bit then says that the live slots from HIGH_SLOTS upward are kept
  // in a table beside the instructions, so that the instructions the
  // machine runs all the time stay as small as they are.
  static constexpr int HIGH_SLOTS = 63;
  static constexpr std::uint64_t HIGH_BIT = std::uint64_t{1} << HIGH_SLOTS;

  std::uint64_t activeSlots;
};

#endif
