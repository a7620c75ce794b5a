// Construction of associative-commutative right-hand-side nodes.
#include "theories/acu/ACU_RhsAutomaton.hh"

#include "core/Substitution.hh"
#include "core/VariableInfo.hh"
#include "theories/acu/ACU_DagNode.hh"
#include "theories/acu/ACU_Symbol.hh"

// Turns a right-hand-side argument list into a node by copying each argument's value and
// multiplicity out of the substitution. The list must be closed before use, since closing fixes
// both the pair count and the destination that remapping then renumbers. Construction binds its
// fresh node to that destination, while replacement overwrites an existing node and binds nothing.
ACU_RhsAutomaton::ACU_RhsAutomaton(ACU_Symbol* symbol, int expectedNrArguments)
  : topSymbol(symbol),
    arguments(0, expectedNrArguments),
    nrArguments(0),
    destination(-1)
{
}

void
ACU_RhsAutomaton::close(int destinationIndex)
{
  destination = destinationIndex;
  nrArguments = arguments.length();
}

int
ACU_RhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  destination = variableInfo.remapIndex(destination);
  for (Argument& a : arguments)
    a.source = variableInfo.remapIndex(a.source);
  return destination;
}

inline void
ACU_RhsAutomaton::fill(DagNode* node, const Substitution& matcher) const
{
  ACU_Pair* p = static_cast<ACU_DagNode*>(node)->pairs();
  for (int i = 0; i < nrArguments; ++i)
    p[i] = {matcher.value(arguments[i].source), arguments[i].multiplicity};
}

DagNode*
ACU_RhsAutomaton::construct(Substitution& matcher)
{
  ACU_DagNode* d = new ACU_DagNode(topSymbol, nrArguments);
  fill(d, matcher);
  matcher.bind(destination, d);
  return d;
}

void
ACU_RhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  // The pairs are filled from the substitution after the overwrite, so none is read back from the
  // old node.
  fill(ACU_DagNode::overwrite(old, topSymbol, nrArguments), matcher);
}
