// Live-slot masks.
#include "core/RegularInstruction.hh"

#include "core/DagNode.hh"
#include "core/StackMachine.hh"
#include "foundation/Diagnostics.hh"

// Keeps live slots as bits of a 64-bit mask, so that marking visits only those.
void
RegularInstruction::setActiveSlots(const NatSet& slots)
{
  activeSlots = 0;
  for (int s : slots)
    {
      if (s >= StackMachine::MAX_NR_SLOTS)
        fatalInternalError("live slot beyond the stack machine's slot mask");
      activeSlots |= std::uint64_t{1} << s;
    }
}

void
RegularInstruction::markActiveSlots(const StackMachineFrame* frame) const
{
  DagNode* const* slots = frame->getSlots();
  // Each step clears the lowest set bit: slots 1 and 4 give 18, then 16, then 0.
  for (std::uint64_t mask = activeSlots; mask != 0; mask &= mask - 1)
    {
      if (DagNode* d = slots[__builtin_ctzll(mask)])
        d->mark();
    }
}
