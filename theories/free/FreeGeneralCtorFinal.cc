// Building and delivering free nodes of any arity on the stack machine.
#include "theories/free/FreeGeneralCtorFinal.hh"

#include "core/DagMemory.hh"
#include "core/StackMachine.hh"
#include "theories/free/FreeSymbol.hh"

FreeGeneralCtorFinal::FreeGeneralCtorFinal(FreeSymbol* symbol, const Vector<int>& argumentSlots)
  : FinalInstruction(OTHER),
    symbol(symbol)
{
  for (int a : argumentSlots)
    argSlots.append(a);
}

// The parent's resume instruction is left to the machine's loop rather
// than called from here, so that long cascades of returns do not deepen the
// C stack.
void
FreeGeneralCtorFinal::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  DagNode** slots = frame->getSlots();
  DagNode** scratch = machine->getArgumentArray();
  int nrArgs = argSlots.length();
  for (int i = 0; i < nrArgs; ++i)
    scratch[i] = slots[argSlots[i]];
  *frame->getResultSlot() = symbol->makeReducedNode(scratch);
  machine->setTopFrame(frame->getParent());
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
}
