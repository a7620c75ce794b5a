// Turns a recorded list of function evaluations into an instruction chain.
#ifndef QUIVE_CORE_STACK_MACHINE_RHS_COMPILER_HH
#define QUIVE_CORE_STACK_MACHINE_RHS_COMPILER_HH

#include <iosfwd>

#include "foundation/Vector.hh"

class Instruction;
class Symbol;

class StackMachineRhsCompiler
{
public:
  struct FunctionEval
  {
    // Null for returning the value of a slot.
    Symbol* symbol = nullptr;
    int destination = 0;
    Vector<int> argumentSlots;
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

  // Null, after a warning, when some symbol cannot be compiled.
  Instruction* compileRhsInstructions();
  void dump(std::ostream& s, int indentLevel) const;

private:
  Vector<FunctionEval> functionEvals;
};

#endif
