// A compiled piece of right-hand side: builds dags into substitution slots.
// Numbers of MAX_NR_PROTECTED_VARIABLES (VariableInfo) and above in an
// automaton are construction indices, replaced by real slots once the
// statement's slots are allocated.
#ifndef QUIVE_CORE_RHS_AUTOMATON_HH
#define QUIVE_CORE_RHS_AUTOMATON_HH

class DagNode;
class StackMachineRhsCompiler;
class Substitution;
class VariableInfo;

class RhsAutomaton
{
public:
  virtual ~RhsAutomaton() = default;

  // Replaces construction indices by real slots; answers the destination.
  virtual int remapIndices(VariableInfo& variableInfo) = 0;
  // Builds into the destination slot(s) and answers the last dag built.
  virtual DagNode* construct(Substitution& matcher) = 0;
  // Builds the top node by overwriting `old` in place.
  virtual void replace(DagNode* old, Substitution& matcher) = 0;
  // Describes the construction to the stack-machine compiler; false when it
  // cannot be compiled into instructions.
  virtual bool recordInfo(StackMachineRhsCompiler& compiler);
};

#endif
