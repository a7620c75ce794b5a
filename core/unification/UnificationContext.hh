// The solution under construction while a unification problem is solved.
//
// It is a substitution whose first nrProblemVariables slots are the
// problem's own variables; every slot from there up to the active length is
// a fresh variable that a theory introduced, fresh number f sitting at slot
// nrProblemVariables + f with its sort in freshVariableSorts[f]. A null
// binding is an unbound variable. For each slot bound through bindVariable
// the variable dag that was bound is recorded, so that a cycle can later be
// broken by handing a binding back to its variable. Backtracking shrinks
// the context through restoreFrom; fresh variables made after the saved
// copy vanish, and their numbers (and names) are handed out again.
#ifndef QUIVE_CORE_UNIFICATION_CONTEXT_HH
#define QUIVE_CORE_UNIFICATION_CONTEXT_HH

#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"
#include "core/variable/VariableDagNode.hh"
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

  // A new unbound variable of the kind's error sort, at the next slot; it is
  // not recorded as bound.
  VariableDagNode* makeFreshVariable(const ConnectedComponent* kind);
  void bindVariable(VariableDagNode* variable, DagNode* value);
  // Copies a saved substitution back and forgets the fresh variables and
  // records beyond its active length.
  void restoreFrom(const Substitution& substitution);

  Sort* getFreshVariableSort(int index) const { return freshVariableSorts[index]; }
  // The variable dag recorded for a substitution index, or null.
  VariableDagNode* getVariableDagNode(int index) const
  {
    return index < variableDagNodes.length() ? variableDagNodes[index] : nullptr;
  }
  int getNrOriginalVariables() const { return nrProblemVariables; }
  // Unbinds, in slot order, every recorded variable bound to a dag of
  // `symbol` and hands the pair to takeOver(variable, binding): how a
  // theory's unification subproblem takes those bindings over as
  // equations of its own.
  template<class TakeOver>
  void unbindDagsOf(const Symbol* symbol, TakeOver takeOver);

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

template<class TakeOver>
void
UnificationContext::unbindDagsOf(const Symbol* symbol, TakeOver takeOver)
{
  int nrSlots = getActiveLength();
  for (int i = 0; i < nrSlots; ++i)
    {
      DagNode* b = value(i);
      if (b == nullptr || b->symbol() != symbol)
        continue;
      VariableDagNode* v = getVariableDagNode(i);
      if (v == nullptr)
        continue;
      bind(i, nullptr);
      takeOver(v, b);
    }
}

#endif
