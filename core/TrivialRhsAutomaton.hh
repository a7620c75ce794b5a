// A right-hand side that is a dag already bound in a slot (a variable, or
// a subterm the left-hand side or an earlier fragment made available).
#ifndef QUIVE_CORE_TRIVIAL_RHS_AUTOMATON_HH
#define QUIVE_CORE_TRIVIAL_RHS_AUTOMATON_HH

#include "core/RhsAutomaton.hh"

class TrivialRhsAutomaton : public RhsAutomaton
{
public:
  explicit TrivialRhsAutomaton(int index) : index(index) {}

  // The slot whose dag is the right-hand side.
  int getIndex() const { return index; }

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;
  bool recordInfo(StackMachineRhsCompiler& compiler) override;

private:
  int index;
};

#endif
