// Building valued constants.
#include "core/na/NA_RhsAutomaton.hh"

#include "core/na/NA_Term.hh"
#include "core/Substitution.hh"
#include "core/VariableInfo.hh"

// Builds the constant either as a node bound at the destination index or directly in the cell
// being rewritten, which needs no binding; remapIndices changes the index that later calls of
// construct bind.
int
NA_RhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  destination = variableInfo.remapIndex(destination);
  return destination;
}

DagNode*
NA_RhsAutomaton::construct(Substitution& matcher)
{
  DagNode* d = term->makeDagNode();
  matcher.bind(destination, d);
  return d;
}

void
NA_RhsAutomaton::replace(DagNode* old, Substitution& /* matcher */)
{
  term->overwriteWithDagNode(old);
}
