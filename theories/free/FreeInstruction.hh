// The base of the free theory's fast stack-machine instructions, and their
// dispatcher.
//
// FreeInstruction::execute is a threaded interpreter: it keeps the current
// instruction and frame in locals and jumps through a 128-entry table
// indexed by opcode, running whole runs of fast free instructions and the
// machine's return instruction without going back to the machine's loop.
// Opcodes of FreeFastInstruction are 8 * final + 4 * hasEquations + arity;
// 32 is the return instruction; every other opcode makes the dispatcher
// publish its frame, leave that instruction as the frame's resume
// instruction and return. The frame is published to the machine before
// every collection and every return, and never otherwise.
#ifndef QUIVE_THEORIES_FREE_FREE_INSTRUCTION_HH
#define QUIVE_THEORIES_FREE_FREE_INSTRUCTION_HH

#include "core/stackmachine/NonFinalExtor.hh"

class FreeSymbol;

class FreeInstruction : public NonFinalExtor
{
public:
  FreeInstruction(FreeSymbol* symbol, int destination, Instruction* nextInstruction);

  void execute(StackMachine* machine) const override;

  FreeSymbol* getSymbol() const { return symbol; }

private:
  FreeSymbol* symbol;
};

#endif
