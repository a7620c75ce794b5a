// Turns a recorded list of function evaluations into an instruction chain.
#ifndef QUIVE_CORE_STACK_MACHINE_RHS_COMPILER_HH
#define QUIVE_CORE_STACK_MACHINE_RHS_COMPILER_HH

#include <functional>
#include <iosfwd>

#include "core/stackmachine/StackMachine.hh"
#include "foundation/Vector.hh"

class Instruction;
class Symbol;

class StackMachineRhsCompiler
{
public:
  // Makes an instruction that goes on with the given instruction (the rest
  // of the chain) or leaves the chain.
  typedef std::function<Instruction*(Instruction* next)> CheckMaker;

  struct FunctionEval
  {
    // Null for returning the value of a slot, and for a check.
    Symbol* symbol = nullptr;
    int destination = 0;
    Vector<int> argumentSlots;
    // Set for a check: argumentSlots are the slots it reads.
    CheckMaker check;
  };

  void
  recordFunctionEval(Symbol* symbol, int destination, const Vector<int>& argumentSlots)
  {
    int n = functionEvals.length();
    functionEvals.expandTo(n + 1);
    FunctionEval& f = functionEvals[n];
    f.symbol = symbol;
    f.destination = destination;
    f.argumentSlots = argumentSlots;
  }

  // A point of the chain where an instruction that reads `readSlots` may
  // leave it (a condition being checked); everything recorded before it
  // runs first.
  void
  recordCheck(const Vector<int>& readSlots, CheckMaker make)
  {
    int n = functionEvals.length();
    functionEvals.expandTo(n + 1);
    FunctionEval& f = functionEvals[n];
    f.destination = -1;
    f.argumentSlots = readSlots;
    f.check = std::move(make);
  }

  // Null, after a warning, when some symbol cannot be compiled; null
  // without a warning when a slot is not below `nrSlots` (the frame the
  // chain runs in has no more).
  Instruction* compileRhsInstructions(int nrSlots = StackMachine::MAX_NR_SLOTS);
  // The largest slot written or read by what was recorded, -1 for none.
  int getMaxSlot() const;
  void dump(std::ostream& s, int indentLevel) const;

private:
  Vector<FunctionEval> functionEvals;
};

#endif
