// Rewriting free nodes of any arity at the end of a chain, reusing the
// frame for the equation that applies.
#include "theories/free/FreeGeneralExtorFinal.hh"

#include "core/memory/DagMemory.hh"
#include "core/statements/Equation.hh"
#include "core/stackmachine/StackMachine.hh"
#include "theories/free/FreeSymbol.hh"

FreeGeneralExtorFinal::FreeGeneralExtorFinal(FreeSymbol* symbol, const Vector<int>& argumentSlots)
  : FinalInstruction(OTHER),
    symbol(symbol),
    argSlots(argumentSlots)
{
}

// The bindings go straight into this frame's slots: the arguments were
// copied out first, and a remainder that fails half way leaves only slots
// that the next attempt or the built node does not read.
void
FreeGeneralExtorFinal::execute(StackMachine* machine) const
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
          bool countNow;
          if (const Instruction* sequence = symbol->bindForStackMachine(leaf, slots, scratch, countNow))
            {
              frame->setResumeInstruction(sequence);
              if (countNow)
                machine->incrementRewriteCount();
              return;
            }
        }
    }
  *frame->getResultSlot() = symbol->makeReducedNode(scratch);
  machine->setTopFrame(frame->getParent());
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
}
