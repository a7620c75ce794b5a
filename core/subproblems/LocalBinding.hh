// A set of bindings that a subproblem asserts into a substitution and
// retracts again. It keeps its values alive as a root container.
#ifndef QUIVE_CORE_LOCAL_BINDING_HH
#define QUIVE_CORE_LOCAL_BINDING_HH

#include "core/memory/RootContainer.hh"
#include "foundation/Vector.hh"

class DagNode;
class Substitution;

class LocalBinding : public SimpleRootContainer
{
public:
  struct Binding
  {
    bool active = false;
    int variableIndex = 0;
    DagNode* value = nullptr;
  };

  explicit LocalBinding(int maxSize);

  void addBinding(int index, DagNode* value);
  // False, changing nothing, when some variable is bound to a different
  // dag; otherwise binds the unbound variables.
  bool assertBindings(Substitution& substitution);
  // Unbinds exactly the variables the last assertion bound.
  void retractBindings(Substitution& substitution);

  void markReachableNodes() override;

private:
  Vector<Binding> bindings;
};

#endif
