// Compiling recorded function evaluations into instruction chains.
#include "core/StackMachineRhsCompiler.hh"

#include <ostream>

#include "core/Instruction.hh"
#include "core/ReturnInstruction.hh"
#include "core/StackMachine.hh"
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

bool
slotFits(int slot)
{
  return slot >= 0 && slot < StackMachine::MAX_NR_SLOTS;
}
}  // namespace

// An evaluation without a symbol either returns a slot (destination -1: the
// rhs is a bare variable) or copies one slot to another for an eager
// context. Every dag the machine holds is already reduced, so such a copy
// is the original itself: later reads of the copy read the original, and
// the copy makes no instruction.
//
// The remaining evaluations are compiled from the last to the first; the
// live set given to an instruction holds the slots it or any later
// instruction reads and that are not written in between. Chains that the
// machine could not run safely (slots beyond its slot mask, more arguments
// than its argument array) are refused like chains with an unsupported
// symbol, but without a warning. On any refusal nothing of the partial
// chain remains.
Instruction*
StackMachineRhsCompiler::compileRhsInstructions()
{
  Vector<Copy> copies;
  Vector<int> compiled;
  Vector<Vector<int>> arguments;
  int returnSlot = -1;
  for (int i = 0; i < functionEvals.length(); ++i)
    {
      const FunctionEval& f = functionEvals[i];
      Vector<int> resolved(0, f.argumentSlots.length());
      for (int a : f.argumentSlots)
        resolved.append(resolve(copies, a));
      if (f.symbol != nullptr)
        {
          compiled.append(i);
          arguments.append(resolved);
        }
      else if (resolved.length() == 1)
        {
          if (f.destination == -1)
            returnSlot = resolved[0];
          else
            {
              copies.append(Copy{f.destination, resolved[0]});
              returnSlot = resolved[0];
            }
        }
    }
  int nrCompiled = compiled.length();
  if (nrCompiled == 0)
    {
      if (!slotFits(returnSlot))
        return nullptr;
      Instruction* r = new ReturnInstruction(returnSlot);
      NatSet live;
      live.insert(returnSlot);
      r->setActiveSlots(live);
      return r;
    }
  if (compiled[nrCompiled - 1] != functionEvals.length() - 1)
    return nullptr;  // the result is not built by the last evaluation
  NatSet live;
  Instruction* chain = nullptr;
  for (int j = nrCompiled - 1; j >= 0; --j)
    {
      const FunctionEval& f = functionEvals[compiled[j]];
      const Vector<int>& slots = arguments[j];
      bool fits = slots.length() <= StackMachine::ARGUMENT_ARRAY_SIZE && (chain == nullptr || slotFits(f.destination));
      for (int a : slots)
        fits = fits && slotFits(a);
      if (!fits)
        {
          delete chain;
          return nullptr;
        }
      live.subtract(f.destination);
      for (int a : slots)
        live.insert(a);
      Instruction* instruction = chain == nullptr ? f.symbol->generateFinalInstruction(slots)
                                                  : f.symbol->generateInstruction(f.destination, slots, chain);
      if (instruction == nullptr)
        {
          IssueWarning("stack machine compilation not supported for "
                       << quoted(static_cast<const NamedEntity*>(f.symbol)));
          delete chain;
          return nullptr;
        }
      instruction->setActiveSlots(live);
      chain = instruction;
    }
  return chain;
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
      else
        s << "(return)\t";
      s << "destination = " << f.destination << "\targs = ";
      for (int a : f.argumentSlots)
        s << a << ' ';
    }
  s << Indentation(indentLevel) << "End{StackMachineRhsCompiler}\n";
}
