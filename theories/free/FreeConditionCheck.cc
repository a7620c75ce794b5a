// Checking an equality fragment on the stack machine.
#include "theories/free/FreeConditionCheck.hh"

#include "core/DagNode.hh"
#include "core/stackmachine/StackMachine.hh"
#include "theories/free/FreeSymbol.hh"

// Compares the two frame slots that hold a fragment's evaluated sides and picks the continuation:
// the next instruction when they are equal, otherwise the symbol's retry, which receives the
// remainder whose condition failed so that the search can go on after it.
FreeConditionCheck::FreeConditionCheck(FreeSymbol* symbol,
                                       const FreeRemainder* remainder,
                                       int lhsSlot,
                                       int rhsSlot,
                                       bool lastCheck,
                                       Instruction* nextInstruction)
  : NonFinalInstruction(-1, nextInstruction, OTHER),
    symbol(symbol),
    remainder(remainder),
    lhsSlot(lhsSlot),
    rhsSlot(rhsSlot),
    lastCheck(lastCheck)
{
}

void
FreeConditionCheck::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  DagNode** slots = frame->getSlots();
  if (slots[lhsSlot]->equal(slots[rhsSlot]))
    {
      // An equation with two equality fragments still counts as one rewrite, so only the final
      // check adds to the count.
      if (lastCheck)
        machine->incrementRewriteCount();
      getNextInstruction()->execute(machine);
      return;
    }
  symbol->retryAfterFailedCondition(machine, frame, remainder);
}
