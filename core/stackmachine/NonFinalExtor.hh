// A non-final instruction that may call an equation in a new frame placed
// frameLift bytes above the current one.
#ifndef QUIVE_CORE_NON_FINAL_EXTOR_HH
#define QUIVE_CORE_NON_FINAL_EXTOR_HH

#include "core/stackmachine/NonFinalInstruction.hh"

class NonFinalExtor : public NonFinalInstruction
{
public:
  NonFinalExtor(int destinationIndex, Instruction* nextInstruction, std::int64_t opCode = OTHER)
    : NonFinalInstruction(destinationIndex, nextInstruction, opCode),
      frameLift(0)
  {
  }

  void setActiveSlots(const NatSet& slots) override;
  std::int64_t getFrameLift() const { return frameLift; }

private:
  std::int64_t frameLift;
};

#endif
