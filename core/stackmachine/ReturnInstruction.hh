// Delivers the value of one slot to the parent frame and resumes it.
#ifndef QUIVE_CORE_RETURN_INSTRUCTION_HH
#define QUIVE_CORE_RETURN_INSTRUCTION_HH

#include "core/stackmachine/FinalInstruction.hh"

class ReturnInstruction : public FinalInstruction
{
public:
  explicit ReturnInstruction(int returnSlot) : FinalInstruction(RETURN), returnSlot(returnSlot) {}

  void execute(StackMachine* machine) const override;

  // For dispatchers that run the return themselves.
  std::int64_t getReturnSlot() const { return returnSlot; }

private:
  std::int64_t returnSlot;
};

#endif
