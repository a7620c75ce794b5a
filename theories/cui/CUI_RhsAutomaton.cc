// Building CUI nodes on right-hand sides.
#include "theories/cui/CUI_RhsAutomaton.hh"

#include "core/Substitution.hh"
#include "core/VariableInfo.hh"
#include "theories/cui/CUI_DagNode.hh"
#include "theories/cui/CUI_Symbol.hh"

// Builds a node from two source slots that must already be bound, after any renumbering by
// remapIndices; construct binds the new node to the destination slot, which the renumbering
// returns.
int
CUI_RhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  firstSource = variableInfo.remapIndex(firstSource);
  secondSource = variableInfo.remapIndex(secondSource);
  destination = variableInfo.remapIndex(destination);
  return destination;
}

DagNode*
CUI_RhsAutomaton::construct(Substitution& matcher)
{
  DagNode* d = new CUI_DagNode(symbol, matcher.value(firstSource), matcher.value(secondSource));
  matcher.bind(destination, d);
  return d;
}

void
CUI_RhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  // The existing node is written over in place, and unlike construct no slot is bound.
  CUI_DagNode::overwrite(old, symbol, matcher.value(firstSource), matcher.value(secondSource));
}
