// A non-final instruction that builds a node that is never rewritten.
#ifndef QUIVE_CORE_NON_FINAL_CTOR_HH
#define QUIVE_CORE_NON_FINAL_CTOR_HH

#include "core/stackmachine/NonFinalInstruction.hh"

class NonFinalCtor : public NonFinalInstruction
{
public:
  NonFinalCtor(int destinationIndex, Instruction* nextInstruction, std::int64_t opCode = OTHER)
    : NonFinalInstruction(destinationIndex, nextInstruction, opCode)
  {
  }
};

#endif
