// The construction automaton of the free skeleton of a right-hand side:
// one instruction per free node to build, children before parents, each
// reading its arguments from substitution slots and writing its node into
// a slot of its own. Before remapIndices some slots are construction
// indices; afterwards all are substitution slots.
#ifndef QUIVE_THEORIES_FREE_FREE_RHS_AUTOMATON_HH
#define QUIVE_THEORIES_FREE_FREE_RHS_AUTOMATON_HH

#include "core/RhsAutomaton.hh"
#include "foundation/Vector.hh"

class Symbol;

class FreeRhsAutomaton : public RhsAutomaton
{
public:
  struct Instruction
  {
    Symbol* symbol;
    int destination;
    Vector<int> sources;
  };

  void addInstruction(Symbol* symbol, int destination, const Vector<int>& sources);
  const Vector<Instruction>& getInstructions() const { return instructions; }

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;
  bool recordInfo(StackMachineRhsCompiler& compiler) override;

private:
  static DagNode* build(const Instruction& instruction, const Substitution& matcher);

  Vector<Instruction> instructions;
};

#endif
