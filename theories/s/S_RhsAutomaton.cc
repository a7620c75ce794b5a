// Building towers on right-hand sides.
#include "theories/s/S_RhsAutomaton.hh"

#include "core/Substitution.hh"
#include "core/VariableInfo.hh"
#include "theories/s/S_DagNode.hh"
#include "theories/s/S_Symbol.hh"

S_RhsAutomaton::S_RhsAutomaton(S_Symbol* symbol, const mpz_class& count, int source, int destination)
  : symbol(symbol),
    count(count),
    smallCount(count < S_DagNode::SMALL_LIMIT ? count.get_ui() : 0),
    source(source),
    destination(destination)
{
}

int
S_RhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  // Both slots are renumbered together, and the new destination is returned so that the caller
  // learns where the result will be.
  source = variableInfo.remapIndex(source);
  destination = variableInfo.remapIndex(destination);
  return destination;
}

DagNode*
S_RhsAutomaton::construct(Substitution& matcher)
{
  DagNode* argument = matcher.value(source);
  // The source slot must be filled by now, since its value goes into the node unchecked. A
  // smallCount of 0 selects the GMP constructor.
  DagNode* d = smallCount != 0 ? new S_DagNode(symbol, smallCount, argument) : new S_DagNode(symbol, count, argument);
  matcher.bind(destination, d);
  return d;
}

void
S_RhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  DagNode* argument = matcher.value(source);
  // The old node is overwritten in place, so whatever points to it sees the new tower; the
  // destination slot is not bound.
  if (smallCount != 0)
    S_DagNode::overwrite(old, symbol, smallCount, argument);
  else
    S_DagNode::overwrite(old, symbol, count, argument);
}
