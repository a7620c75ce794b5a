// The solution under construction while a unification problem is solved:
// a substitution over the problem's variables that grows by fresh variables,
// and the variable dag recorded for each index bound through bindVariable.
#ifndef QUIVE_CORE_UNIFICATION_CONTEXT_HH
#define QUIVE_CORE_UNIFICATION_CONTEXT_HH

#include "core/RootContainer.hh"
#include "core/Substitution.hh"
#include "core/VariableDagNode.hh"
#include "foundation/Vector.hh"

class ConnectedComponent;
class DagNode;
class FreshVariableGenerator;
class Sort;

class UnificationContext : public Substitution, public SimpleRootContainer
{
public:
  UnificationContext(FreshVariableGenerator* freshVariableGenerator, int nrOriginalVariables, int variableFamily);
  ~UnificationContext() override = default;

  // A new unbound variable of the kind's error sort.
  VariableDagNode* makeFreshVariable(const ConnectedComponent* kind);
  void bindVariable(VariableDagNode* variable, DagNode* value);
  void restoreFrom(const Substitution& substitution);

  Sort* getFreshVariableSort(int index) const { return freshVariableSorts[index]; }
  // The variable dag recorded for a substitution index, or null.
  VariableDagNode* getVariableDagNode(int index) const
  {
    return index < variableDagNodes.length() ? variableDagNodes[index] : nullptr;
  }
  int getNrOriginalVariables() const { return nrProblemVariables; }

  void markReachableNodes() override;

private:
  FreshVariableGenerator* freshVariableGenerator;
  int nrProblemVariables;
  int variableFamily;
  Vector<Sort*> freshVariableSorts;
  Vector<VariableDagNode*> variableDagNodes;
};

inline void
UnificationContext::bindVariable(VariableDagNode* variable, DagNode* value)
{
  int index = variable->getIndex();
  bind(index, value);
  if (variableDagNodes.length() <= index)
    variableDagNodes.expandTo(index + 1);
  variableDagNodes[index] = variable;
}

#endif
