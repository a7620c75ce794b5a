// Asserting and retracting a set of bindings.
#include "core/subproblems/LocalBinding.hh"

#include "core/DagNode.hh"
#include "core/Substitution.hh"

LocalBinding::LocalBinding(int maxSize)
  : bindings(0, maxSize)
{
}

void
LocalBinding::addBinding(int index, DagNode* value)
{
  Binding b;
  b.variableIndex = index;
  b.value = value;
  bindings.append(b);
}

// Every binding is checked before any is made, so a clash leaves the
// substitution untouched.
bool
LocalBinding::assertBindings(Substitution& substitution)
{
  for (const Binding& b : bindings)
    {
      DagNode* d = substitution.value(b.variableIndex);
      if (d != nullptr && !d->equal(b.value))
        return false;
    }
  for (Binding& b : bindings)
    {
      if (substitution.value(b.variableIndex) == nullptr)
        {
          substitution.bind(b.variableIndex, b.value);
          b.active = true;
        }
    }
  return true;
}

void
LocalBinding::retractBindings(Substitution& substitution)
{
  for (Binding& b : bindings)
    {
      if (b.active)
        {
          b.active = false;
          substitution.bind(b.variableIndex, nullptr);
        }
    }
}

void
LocalBinding::markReachableNodes()
{
  for (const Binding& b : bindings)
    b.value->mark();
}
