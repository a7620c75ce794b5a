// A non-final instruction that builds a free node of any arity whose symbol
// has no equations, stores it in its destination slot and calls the next
// instruction directly.
#ifndef QUIVE_THEORIES_FREE_FREE_GENERAL_CTOR_HH
#define QUIVE_THEORIES_FREE_FREE_GENERAL_CTOR_HH

#include "core/stackmachine/NonFinalCtor.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeArgumentSlots.hh"

class FreeSymbol;

class FreeGeneralCtor : public NonFinalCtor
{
public:
  FreeGeneralCtor(FreeSymbol* symbol, const Vector<int>& argumentSlots, int destination, Instruction* nextInstruction);

  void execute(StackMachine* machine) const override;

private:
  FreeSymbol* symbol;
  FreeArgumentSlots argSlots;
};

#endif
