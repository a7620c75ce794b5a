// A final instruction that builds a free node of any arity whose symbol has
// no equations, delivers it to the frame's result slot and pops the frame.
#ifndef QUIVE_THEORIES_FREE_FREE_GENERAL_CTOR_FINAL_HH
#define QUIVE_THEORIES_FREE_FREE_GENERAL_CTOR_FINAL_HH

#include "core/stackmachine/FinalInstruction.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeArgumentSlots.hh"

class FreeSymbol;

class FreeGeneralCtorFinal : public FinalInstruction
{
public:
  FreeGeneralCtorFinal(FreeSymbol* symbol, const Vector<int>& argumentSlots);

  void execute(StackMachine* machine) const override;

private:
  FreeSymbol* symbol;
  FreeArgumentSlots argSlots;
};

#endif
