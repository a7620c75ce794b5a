// Returning a slot's value to the parent frame.
#include "core/stackmachine/ReturnInstruction.hh"

#include "core/memory/DagMemory.hh"
#include "core/stackmachine/StackMachine.hh"

// Hands a slot's value down and runs the parent's resume instruction directly, not through the
// machine's loop.
void
ReturnInstruction::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  *frame->getResultSlot() = frame->getSlots()[returnSlot];
  StackMachineFrame* parent = frame->getParent();
  // Popped before collecting, because marking would clear this frame's result slot and lose the
  // delivered value.
  machine->setTopFrame(parent);
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
  parent->getResumeInstruction()->execute(machine);
}
