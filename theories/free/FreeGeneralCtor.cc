// Building free nodes of any arity on the stack machine.
#include "theories/free/FreeGeneralCtor.hh"

#include "core/stackmachine/StackMachine.hh"
#include "theories/free/FreeSymbol.hh"

// Gathers the arguments from the frame's slots, stores the node made from them in the destination
// slot and runs the next instruction from within the same call.
FreeGeneralCtor::FreeGeneralCtor(FreeSymbol* symbol,
                                 const Vector<int>& argumentSlots,
                                 int destination,
                                 Instruction* nextInstruction)
  : NonFinalCtor(destination, nextInstruction, OTHER),
    symbol(symbol),
    argSlots(argumentSlots)
{
}

void
FreeGeneralCtor::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  DagNode** slots = frame->getSlots();
  DagNode** scratch = argSlots.gather(machine, slots);
  slots[getDestinationIndex()] = symbol->makeReducedNode(scratch);
  // The next instruction is used unchecked, so this form needs a non-null one.
  getNextInstruction()->execute(machine);
}
