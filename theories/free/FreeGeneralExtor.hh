// A non-final instruction that tries its symbol's equations on the node its
// arguments would form, calling the equation that applies in a new frame
// and otherwise building the node; it serves symbols of any arity whose net
// has slow remainders (sort checks beyond one word, repeated variables,
// ground aliens), which it checks with FreeRemainder::checkAndBind.
#ifndef QUIVE_THEORIES_FREE_FREE_GENERAL_EXTOR_HH
#define QUIVE_THEORIES_FREE_FREE_GENERAL_EXTOR_HH

#include "core/stackmachine/NonFinalExtor.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeArgumentSlots.hh"

class FreeSymbol;

class FreeGeneralExtor : public NonFinalExtor
{
public:
  FreeGeneralExtor(FreeSymbol* symbol, const Vector<int>& argumentSlots, int destination, Instruction* nextInstruction);

  void execute(StackMachine* machine) const override;

private:
  FreeSymbol* symbol;
  FreeArgumentSlots argSlots;
};

#endif
