// Live-slot masks.
#include "core/stackmachine/RegularInstruction.hh"

#include <unordered_map>

#include "core/DagNode.hh"
#include "core/stackmachine/StackMachine.hh"
#include "foundation/Vector.hh"

namespace
{
// The live slots from HIGH_SLOTS upward of the instructions that have any.
// Never destroyed, so that instructions destroyed late in the process's
// exit still find it.
std::unordered_map<const RegularInstruction*, Vector<int>>&
highSlotTable()
{
  static auto* table = new std::unordered_map<const RegularInstruction*, Vector<int>>;
  return *table;
}
}  // namespace

RegularInstruction::~RegularInstruction()
{
  if (activeSlots & HIGH_BIT)
    highSlotTable().erase(this);
}

void
RegularInstruction::setActiveSlots(const NatSet& slots)
{
  if (activeSlots & HIGH_BIT)
    highSlotTable().erase(this);
  activeSlots = 0;
  Vector<int> high;
  for (int s : slots)
    {
      if (s < HIGH_SLOTS)
        activeSlots |= std::uint64_t{1} << s;
      else
        high.append(s);
    }
  if (!high.empty())
    {
      activeSlots |= HIGH_BIT;
      highSlotTable()[this] = std::move(high);
    }
}

void
RegularInstruction::markActiveSlots(const StackMachineFrame* frame) const
{
  DagNode* const* slots = frame->getSlots();
  for (std::uint64_t mask = activeSlots & ~HIGH_BIT; mask != 0; mask &= mask - 1)
    {
      if (DagNode* d = slots[__builtin_ctzll(mask)])
        d->mark();
    }
  if (activeSlots & HIGH_BIT)
    {
      for (int s : highSlotTable().find(this)->second)
        {
          if (DagNode* d = slots[s])
            d->mark();
        }
    }
}
