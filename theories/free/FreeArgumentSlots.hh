// The argument slots of a general free instruction, one that builds or
// rewrites nodes of any arity: where in the frame each argument is found.
// Every execution gathers the arguments into the machine's argument array
// first, so that the node built or the bindings made may overwrite frame
// slots.
#ifndef QUIVE_THEORIES_FREE_FREE_ARGUMENT_SLOTS_HH
#define QUIVE_THEORIES_FREE_FREE_ARGUMENT_SLOTS_HH

#include <cstdint>

#include "core/stackmachine/StackMachine.hh"
#include "foundation/Vector.hh"

class FreeArgumentSlots
{
public:
  explicit FreeArgumentSlots(const Vector<int>& argumentSlots)
  {
    for (int a : argumentSlots)
      slots.append(a);
  }

  // The machine's argument array, holding the arguments from `frameSlots`.
  DagNode**
  gather(const StackMachine* machine, DagNode* const* frameSlots) const
  {
    DagNode** arguments = machine->getArgumentArray();
    int nrArgs = slots.length();
    for (int i = 0; i < nrArgs; ++i)
      arguments[i] = frameSlots[slots[i]];
    return arguments;
  }

private:
  Vector<std::int64_t> slots;
};

#endif
