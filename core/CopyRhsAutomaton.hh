// Copies the unreduced parts of a variable's binding that lie in eager
// positions, so that reducing the copy cannot change the binding.
#ifndef QUIVE_CORE_COPY_RHS_AUTOMATON_HH
#define QUIVE_CORE_COPY_RHS_AUTOMATON_HH

#include "core/RhsAutomaton.hh"

class CopyRhsAutomaton : public RhsAutomaton
{
public:
  CopyRhsAutomaton(int originalIndex, int copyIndex) : originalIndex(originalIndex), copyIndex(copyIndex) {}

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;
  bool recordInfo(StackMachineRhsCompiler& compiler) override;

private:
  DagNode* makeCopy(Substitution& matcher);

  int originalIndex;
  int copyIndex;
};

#endif
