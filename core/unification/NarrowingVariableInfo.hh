// The variables met while indexing a dag for narrowing, each with its
// position; a variable is identified by its symbol and name.
#ifndef QUIVE_CORE_NARROWING_VARIABLE_INFO_HH
#define QUIVE_CORE_NARROWING_VARIABLE_INFO_HH

#include "foundation/Vector.hh"

class VariableDagNode;

class NarrowingVariableInfo
{
public:
  int getNrVariables() const { return variables.length(); }
  VariableDagNode* index2Variable(int index) const { return variables[index]; }
  // The position of the variable, appending it when absent.
  int variable2Index(VariableDagNode* variable);

private:
  Vector<VariableDagNode*> variables;
};

#endif
