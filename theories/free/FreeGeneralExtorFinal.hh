// The final form of FreeGeneralExtor: an equation that applies reuses the
// frame (a tail call); otherwise the built node is delivered through the
// result slot and the frame is popped.
#ifndef QUIVE_THEORIES_FREE_FREE_GENERAL_EXTOR_FINAL_HH
#define QUIVE_THEORIES_FREE_FREE_GENERAL_EXTOR_FINAL_HH

#include "core/stackmachine/FinalInstruction.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeArgumentSlots.hh"

class FreeSymbol;

class FreeGeneralExtorFinal : public FinalInstruction
{
public:
  FreeGeneralExtorFinal(FreeSymbol* symbol, const Vector<int>& argumentSlots);

  void execute(StackMachine* machine) const override;

private:
  FreeSymbol* symbol;
  FreeArgumentSlots argSlots;
};

#endif
