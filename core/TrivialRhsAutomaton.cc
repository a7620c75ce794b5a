// Right-hand sides that build nothing.
#include "core/TrivialRhsAutomaton.hh"

#include "core/DagNode.hh"
#include "core/stackmachine/StackMachineRhsCompiler.hh"
#include "core/Substitution.hh"
#include "core/VariableInfo.hh"

// Serves a right-hand side from slot index without building anything: construct returns the bound
// node itself, while replace clones it over the old node, and remapIndices must turn a
// construction index into its real slot first.
int
TrivialRhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  index = variableInfo.remapIndex(index);
  return index;
}

DagNode*
TrivialRhsAutomaton::construct(Substitution& matcher)
{
  return matcher.value(index);
}

void
TrivialRhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  matcher.value(index)->overwriteWithClone(old);
}

bool
TrivialRhsAutomaton::recordInfo(StackMachineRhsCompiler& compiler)
{
  Vector<int> arguments(1);
  arguments[0] = index;
  compiler.recordFunctionEval(nullptr, -1, arguments);
  return true;
}
