// An instruction that ends a chain by delivering a value through the
// frame's result slot.
#ifndef QUIVE_CORE_FINAL_INSTRUCTION_HH
#define QUIVE_CORE_FINAL_INSTRUCTION_HH

#include "core/stackmachine/RegularInstruction.hh"

class FinalInstruction : public RegularInstruction
{
public:
  explicit FinalInstruction(std::int64_t opCode = OTHER) : RegularInstruction(opCode) {}
};

#endif
