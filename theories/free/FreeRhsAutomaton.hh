// The construction automaton of the free skeleton of a right-hand side:
// one instruction per free node to build, children before parents, each
// reading its arguments from substitution slots and writing its node into
// a slot of its own. Before remapIndices some slots are construction
// indices; afterwards all are substitution slots.
//
// Once the indices are remapped and every symbol has its arguments inline
// (arity 3 at most), the instructions are also laid out flat, with their
// sources in the instruction itself, so that building a node reads one
// record and allocates nothing beyond its cell. That copy is what
// construct and replace run; it is dropped whenever an instruction is
// added.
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

  FreeRhsAutomaton() = default;
  // The flat copy points into its own storage.
  FreeRhsAutomaton(const FreeRhsAutomaton&) = delete;
  FreeRhsAutomaton& operator=(const FreeRhsAutomaton&) = delete;

  void addInstruction(Symbol* symbol, int destination, const Vector<int>& sources);
  const Vector<Instruction>& getInstructions() const { return instructions; }
  // Whether construct and replace run the flat copy of the instructions.
  bool isFlat() const { return flatLast != nullptr; }

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;
  bool recordInfo(StackMachineRhsCompiler& compiler) override;

private:
  static constexpr int MAX_FLAT_ARITY = 3;

  struct FlatInstruction
  {
    Symbol* symbol;
    int destination;
    int nrArgs;
    int sources[MAX_FLAT_ARITY];
  };

  static DagNode* build(const Instruction& instruction, const Substitution& matcher);
  void makeFlat();
  static void buildFlat(const FlatInstruction* first, const FlatInstruction* end, Substitution& matcher);
  [[gnu::noinline]] void replaceGeneral(DagNode* old, Substitution& matcher);

  Vector<Instruction> instructions;
  Vector<FlatInstruction> flat;
  // The last flat instruction, null when there is no flat copy.
  const FlatInstruction* flatLast = nullptr;
};

#endif
