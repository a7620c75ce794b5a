// An instruction that writes a slot and continues with the next one, which
// it owns.
#ifndef QUIVE_CORE_NON_FINAL_INSTRUCTION_HH
#define QUIVE_CORE_NON_FINAL_INSTRUCTION_HH

#include "core/stackmachine/RegularInstruction.hh"

class NonFinalInstruction : public RegularInstruction
{
public:
  NonFinalInstruction(int destinationIndex, Instruction* nextInstruction, std::int64_t opCode = OTHER)
    : RegularInstruction(opCode),
      destinationIndex(destinationIndex),
      nextInstruction(nextInstruction)
  {
  }
  ~NonFinalInstruction() override { delete nextInstruction; }

  std::int64_t getDestinationIndex() const { return destinationIndex; }
  Instruction* getNextInstruction() const { return nextInstruction; }

private:
  std::int64_t destinationIndex;
  Instruction* nextInstruction;
};

#endif
