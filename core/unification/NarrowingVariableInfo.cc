// Numbering the variables of a dag for narrowing.
#include "core/unification/NarrowingVariableInfo.hh"

#include "core/variable/VariableDagNode.hh"

// Searches linearly and returns the first match, so separate nodes for the same variable share one
// index, and indices stay stable because entries are only appended.
int
NarrowingVariableInfo::variable2Index(VariableDagNode* variable)
{
  int nrVariables = variables.length();
  for (int i = 0; i < nrVariables; ++i)
    {
      VariableDagNode* v = variables[i];
      if (v == variable || (v->symbol() == variable->symbol() && v->id() == variable->id()))
        return i;
    }
  variables.append(variable);
  return nrVariables;
}
