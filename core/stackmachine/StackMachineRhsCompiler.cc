// Compiling recorded function evaluations into instruction chains.
#include "core/stackmachine/StackMachineRhsCompiler.hh"

#include <ostream>

#include "core/stackmachine/Instruction.hh"
#include "core/stackmachine/ReturnInstruction.hh"
#include "core/stackmachine/StackMachine.hh"
#include "core/Symbol.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/Indentation.hh"

namespace
{
struct Copy
{
  int destination;
  int source;
};

int
resolve(const Vector<Copy>& copies, int slot)
{
  for (int i = copies.length() - 1; i >= 0; --i)
    {
      if (copies[i].destination == slot)
        return copies[i].source;
    }
  return slot;
}
}  // namespace

// An evaluation without a symbol either returns a slot (destination -1: the
// rhs is a bare variable) or copies one slot to another for an eager
// context. Every dag the machine holds is already reduced, so such a copy
// is the original itself: later reads of the copy read the original, and
// the copy makes no instruction.
//
// The chain ends with the last evaluation, made final, or with a return
// when the last entry returns a slot; the entries before it are compiled
// from the last to the first, checks included. The live set given to an
// instruction holds the slots it or any later instruction reads and that
// are not written in between. Chains that the machine could not run safely
// (slots beyond its frame, more arguments than its argument array) are
// refused like chains with an unsupported symbol, but without a warning. On
// any refusal nothing of the partial chain remains.
Instruction*
StackMachineRhsCompiler::compileRhsInstructions(int nrSlots)
{
  auto slotFits = [nrSlots](int slot) { return slot >= 0 && slot < nrSlots; };
  struct Step
  {
    int entry;
    Vector<int> slots;
  };
  Vector<Copy> copies;
  Vector<Step> steps;
  int returnSlot = -1;
  bool endsWithReturn = false;
  for (int i = 0; i < functionEvals.length(); ++i)
    {
      const FunctionEval& f = functionEvals[i];
      Vector<int> resolved(0, f.argumentSlots.length());
      for (int a : f.argumentSlots)
        resolved.append(resolve(copies, a));
      if (f.symbol != nullptr || f.check)
        {
          steps.append(Step{i, resolved});
          endsWithReturn = false;
        }
      else if (resolved.length() == 1)
        {
          if (f.destination != -1)
            copies.append(Copy{f.destination, resolved[0]});
          returnSlot = resolved[0];
          endsWithReturn = true;
        }
    }
  NatSet live;
  Instruction* chain = nullptr;
  if (endsWithReturn || steps.empty())
    {
      if (!slotFits(returnSlot))
        return nullptr;
      chain = new ReturnInstruction(returnSlot);
      live.insert(returnSlot);
      chain->setActiveSlots(live);
    }
  else if (functionEvals[steps[steps.length() - 1].entry].check)
    return nullptr;  // nothing gives the result after the last check
  for (int j = steps.length() - 1; j >= 0; --j)
    {
      const FunctionEval& f = functionEvals[steps[j].entry];
      const Vector<int>& slots = steps[j].slots;
      bool fits = slots.length() <= StackMachine::ARGUMENT_ARRAY_SIZE &&
                  (chain == nullptr || f.check || slotFits(f.destination));
      for (int a : slots)
        fits = fits && slotFits(a);
      if (!fits)
        {
          delete chain;
          return nullptr;
        }
      Instruction* instruction;
      if (f.check)
        {
          for (int a : slots)
            live.insert(a);
          instruction = f.check(chain);
        }
      else
        {
          live.subtract(f.destination);
          for (int a : slots)
            live.insert(a);
          instruction = chain == nullptr ? f.symbol->generateFinalInstruction(slots)
                                         : f.symbol->generateInstruction(f.destination, slots, chain);
          if (instruction == nullptr)
            {
              IssueWarning("stack machine compilation not supported for "
                           << quoted(static_cast<const NamedEntity*>(f.symbol)));
              delete chain;
              return nullptr;
            }
        }
      instruction->setActiveSlots(live);
      chain = instruction;
    }
  return chain;
}

int
StackMachineRhsCompiler::getMaxSlot() const
{
  int max = -1;
  for (const FunctionEval& f : functionEvals)
    {
      if (f.destination > max)
        max = f.destination;
      for (int a : f.argumentSlots)
        {
          if (a > max)
            max = a;
        }
    }
  return max;
}

void
StackMachineRhsCompiler::dump(std::ostream& s, int indentLevel) const
{
  s << Indentation(indentLevel) << "Begin{StackMachineRhsCompiler}\n";
  for (const FunctionEval& f : functionEvals)
    {
      s << Indentation(indentLevel + 1);
      if (f.symbol != nullptr)
        s << static_cast<const NamedEntity*>(f.symbol) << '\t';
      else if (f.check)
        s << "(check)\t";
      else
        s << "(return)\t";
      s << "destination = " << f.destination << "\targs = ";
      for (int a : f.argumentSlots)
        s << a << ' ';
    }
  s << Indentation(indentLevel) << "End{StackMachineRhsCompiler}\n";
}
