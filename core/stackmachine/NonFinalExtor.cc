// The frame size of rewriting instructions.
#include "core/stackmachine/NonFinalExtor.hh"

#include "core/stackmachine/StackMachine.hh"

// A called equation's frame goes just above the highest slot this frame
// still uses.
void
NonFinalExtor::setActiveSlots(const NatSet& slots)
{
  std::int64_t highest = slots.empty() ? 0 : slots.max();
  if (getDestinationIndex() > highest)
    highest = getDestinationIndex();
  frameLift = static_cast<std::int64_t>(sizeof(StackMachineFrame) + (highest + 1) * sizeof(DagNode*));
  RegularInstruction::setActiveSlots(slots);
}
