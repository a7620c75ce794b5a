// Rewriting free nodes of any arity on the stack machine.
#include "theories/free/FreeGeneralExtor.hh"

#include "core/statements/Equation.hh"
#include "core/stackmachine/StackMachine.hh"
#include "theories/free/FreeSymbol.hh"

// Gathers the arguments, looks up a leaf of the symbol's net for them and tries to bind an
// equation there into a frame above the current one. On success the callee becomes the top frame
// and control returns to the caller; a lookup or binding that fails falls through to building the
// node and running the next instruction.
FreeGeneralExtor::FreeGeneralExtor(FreeSymbol* symbol,
                                   const Vector<int>& argumentSlots,
                                   int destination,
                                   Instruction* nextInstruction)
  : NonFinalExtor(destination, nextInstruction, OTHER),
    symbol(symbol),
    argSlots(argumentSlots)
{
}

void
FreeGeneralExtor::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  DagNode** slots = frame->getSlots();
  DagNode** scratch = argSlots.gather(machine, slots);
  FreeNet& net = symbol->getNet();
  if (!net.empty())
    {
      int leaf = net.findLeaf(scratch);
      if (leaf >= 0)
        {
          StackMachineFrame* callee = machine->frameAbove(frame, getFrameLift());
          if (callee == nullptr)
            return;
          bool countNow;
          // The callee is linked in only after a binding succeeds, so a null sequence leaves
          // nothing to undo.
          if (const Instruction* sequence = symbol->bindForStackMachine(leaf, callee->getSlots(), scratch, countNow))
            {
              // This frame continues here once the callee has delivered into the destination slot.
              frame->setResumeInstruction(getNextInstruction());
              callee->setResultSlot(&slots[getDestinationIndex()]);
              callee->setParent(frame);
              callee->setResumeInstruction(sequence);
              machine->setTopFrame(callee);
              if (countNow)
                machine->incrementRewriteCount();
              return;
            }
        }
    }
  slots[getDestinationIndex()] = symbol->makeReducedNode(scratch);
  getNextInstruction()->execute(machine);
}
