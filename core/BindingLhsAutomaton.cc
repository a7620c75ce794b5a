// Matching with a binding of the whole subject.
#include "core/BindingLhsAutomaton.hh"

#include "core/Substitution.hh"

// Leaves the matching to the wrapped automaton and binds the slot only after success; a subproblem
// it returns still has to be solved by the caller.
bool
BindingLhsAutomaton::match(DagNode* subject,
                           Substitution& solution,
                           Subproblem*& returnedSubproblem,
                           ExtensionInfo* extensionInfo)
{
  if (!realAutomaton->match(subject, solution, returnedSubproblem, extensionInfo))
    return false;
  solution.bind(variableIndex, subject);
  return true;
}
