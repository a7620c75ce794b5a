// Matching a variable.
#include "core/variable/VariableLhsAutomaton.hh"

#include "core/DagNode.hh"

// Matches a variable pattern by passing its index, sort and copy flag to the subject's own
// matchVariable, which decides the outcome.
bool
VariableLhsAutomaton::match(DagNode* subject,
                            Substitution& solution,
                            Subproblem*& returnedSubproblem,
                            ExtensionInfo* extensionInfo)
{
  return subject->matchVariable(index, sort, copyToAvoidOverwriting, solution, returnedSubproblem, extensionInfo);
}
