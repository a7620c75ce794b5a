// Equality tests on the stack machine.
#include "builtins/EqualityExtor.hh"

#include "builtins/EqualitySymbol.hh"
#include "core/DagNode.hh"
#include "core/stackmachine/StackMachine.hh"

namespace
{
// Runs an equality test on the stack machine by picking one of two precompiled sequences and
// making it the next code to execute. Identical pointers settle the test without a structural
// comparison. The non-final instruction sets up a callee frame that reports back to its parent,
// while the final one redirects the current frame.
inline const Instruction*
chosenSequence(const EqualitySymbol* symbol, DagNode* a, DagNode* b)
{
  return (a == b || a->equal(b)) ? symbol->getEqualSequence() : symbol->getNotEqualSequence();
}
}  // namespace

EqualityExtor::EqualityExtor(EqualitySymbol* symbol,
                             int argument0,
                             int argument1,
                             int destination,
                             Instruction* nextInstruction)
  : NonFinalExtor(destination, nextInstruction, OTHER),
    symbol(symbol),
    argumentSlot0(argument0),
    argumentSlot1(argument1)
{
}

void
EqualityExtor::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  DagNode** slots = frame->getSlots();
  const Instruction* sequence = chosenSequence(symbol, slots[argumentSlot0], slots[argumentSlot1]);
  StackMachineFrame* callee = machine->frameAbove(frame, getFrameLift());
  // Without a callee frame the instruction stops before it changes the current frame or counts a
  // rewrite.
  if (callee == nullptr)
    return;
  // The caller's resume point must be set before the callee becomes the top frame, so that
  // execution goes on from there once the result is in its slot.
  frame->setResumeInstruction(getNextInstruction());
  callee->setResultSlot(&slots[getDestinationIndex()]);
  callee->setParent(frame);
  callee->setResumeInstruction(sequence);
  machine->setTopFrame(callee);
  machine->incrementRewriteCount();
}

EqualityExtorFinal::EqualityExtorFinal(EqualitySymbol* symbol, int argument0, int argument1)
  : FinalInstruction(OTHER),
    symbol(symbol),
    argumentSlot0(argument0),
    argumentSlot1(argument1)
{
}

void
EqualityExtorFinal::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  DagNode** slots = frame->getSlots();
  frame->setResumeInstruction(chosenSequence(symbol, slots[argumentSlot0], slots[argumentSlot1]));
  machine->incrementRewriteCount();
}
