// The base of the stack machine's instructions.
#ifndef QUIVE_CORE_INSTRUCTION_HH
#define QUIVE_CORE_INSTRUCTION_HH

#include <cstdint>

#include "foundation/NatSet.hh"

// Compiled chains run through execute, while setActiveSlots, called during compilation, records
// the slots that markActiveSlots later marks for garbage collection.
class StackMachine;
class StackMachineFrame;

class Instruction
{
public:
  enum OpCodes
  {
    RETURN = 32,
    OTHER = 127
  };

  explicit Instruction(std::int64_t opCode = OTHER) : opCode(opCode) {}
  // NonFinalInstruction deletes its successor through a pointer to this base, so the destructor
  // must stay virtual.
  virtual ~Instruction() = default;

  virtual void execute(StackMachine* machine) const = 0;
  virtual void setActiveSlots(const NatSet& slots);
  virtual void markActiveSlots(const StackMachineFrame* frame) const;

  std::int64_t getOpCode() const { return opCode; }

protected:
  void setOpCode(std::int64_t code) { opCode = code; }

private:
  std::int64_t opCode;
};

#endif
