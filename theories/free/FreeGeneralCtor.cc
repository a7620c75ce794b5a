// Building free nodes of any arity on the stack machine.
#include "theories/free/FreeGeneralCtor.hh"

#include "core/StackMachine.hh"
#include "theories/free/FreeSymbol.hh"

FreeGeneralCtor::FreeGeneralCtor(FreeSymbol* symbol,
                                 const Vector<int>& argumentSlots,
                                 int destination,
                                 Instruction* nextInstruction)
  : NonFinalCtor(destination, nextInstruction, OTHER),
    symbol(symbol)
{
  for (int a : argumentSlots)
    argSlots.append(a);
}

void
FreeGeneralCtor::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  DagNode** slots = frame->getSlots();
  DagNode** scratch = machine->getArgumentArray();
  int nrArgs = argSlots.length();
  for (int i = 0; i < nrArgs; ++i)
    scratch[i] = slots[argSlots[i]];
  slots[getDestinationIndex()] = symbol->makeReducedNode(scratch);
  getNextInstruction()->execute(machine);
}
