// Matching valued constants.
#include "core/na/NA_LhsAutomaton.hh"

#include "core/DagNode.hh"
#include "core/na/NA_Term.hh"

// Settles a match by symbol and then by value, binding no variable and leaving no subproblem; the
// symbol test comes first, so that values are compared only under one symbol.
bool
NA_LhsAutomaton::match(DagNode* subject,
                       Substitution& /* solution */,
                       Subproblem*& returnedSubproblem,
                       ExtensionInfo* /* extensionInfo */)
{
  returnedSubproblem = nullptr;
  if (subject->symbol() != pattern->symbol())
    return false;
  return pattern->compareArgumentsToDag(subject) == 0;
}
