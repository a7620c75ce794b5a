// A free instruction of arity 0 to 3 whose symbol's net has only fast
// remainders: a constructor when the symbol has no equations, else a
// rewriting instruction; final when it has no next instruction. Its opcode
// says which, and the dispatcher of FreeInstruction runs it.
#ifndef QUIVE_THEORIES_FREE_FREE_FAST_INSTRUCTION_HH
#define QUIVE_THEORIES_FREE_FREE_FAST_INSTRUCTION_HH

#include <algorithm>
#include <cstdint>

#include "theories/free/FreeInstruction.hh"

class FreeFastInstruction : public FreeInstruction
{
public:
  FreeFastInstruction(FreeSymbol* symbol, int destination, Instruction* nextInstruction);
  FreeFastInstruction(FreeSymbol* symbol, int argSlot0, int destination, Instruction* nextInstruction);
  FreeFastInstruction(FreeSymbol* symbol, int argSlot0, int argSlot1, int destination, Instruction* nextInstruction);
  FreeFastInstruction(FreeSymbol* symbol,
                      int argSlot0,
                      int argSlot1,
                      int argSlot2,
                      int destination,
                      Instruction* nextInstruction);

  std::int64_t getArgSlot0() const { return argSlot0; }
  std::int64_t getArgSlot1() const { return argSlot1; }
  std::int64_t getArgSlot2() const { return argSlot2; }
  // The highest slot read or written (argument slots unused are 0).
  std::int64_t highestSlot() const { return std::max({getDestinationIndex(), argSlot0, argSlot1, argSlot2}); }

private:
  void setFastOpCode(int arity);

  std::int64_t argSlot0;
  std::int64_t argSlot1;
  std::int64_t argSlot2;
};

#endif
