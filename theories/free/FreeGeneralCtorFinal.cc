// Building and delivering free nodes of any arity on the stack machine.
#include "theories/free/FreeGeneralCtorFinal.hh"

#include "core/memory/DagMemory.hh"
#include "core/stackmachine/StackMachine.hh"
#include "theories/free/FreeSymbol.hh"

FreeGeneralCtorFinal::FreeGeneralCtorFinal(FreeSymbol* symbol, const Vector<int>& argumentSlots)
  : FinalInstruction(OTHER),
    symbol(symbol),
    argSlots(argumentSlots)
{
}

// The parent's resume instruction is left to the machine's loop rather
// than called from here, so that long cascades of returns do not deepen the
// C stack.
void
FreeGeneralCtorFinal::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  DagNode** slots = frame->getSlots();
  DagNode** scratch = argSlots.gather(machine, slots);
  *frame->getResultSlot() = symbol->makeReducedNode(scratch);
  machine->setTopFrame(frame->getParent());
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
}
