// Building an associative node of a right-hand side.
#include "theories/au/AU_RhsAutomaton.hh"

#include "core/Substitution.hh"
#include "core/VariableInfo.hh"
#include "theories/au/AU_DagNode.hh"

int
AU_RhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  destination = variableInfo.remapIndex(destination);
  for (int& s : sources)
    s = variableInfo.remapIndex(s);
  return destination;
}

DagNode*
AU_RhsAutomaton::construct(Substitution& matcher)
{
  int n = sources.length();
  AU_DagNode* d = new AU_DagNode(symbol, n);
  DagNode** args = d->argArray();
  const int* s = sources.begin();
  for (int i = 0; i < n; ++i)
    args[i] = matcher.value(s[i]);
  // The slot must hold the node once this returns, so that a node built later can take it as one
  // of its sources.
  matcher.bind(destination, d);
  return d;
}

// Builds over old's cell, so that whatever points at old now reaches the new list; unlike
// construct, it binds no slot and leaves destination unread.
void
AU_RhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  int n = sources.length();
  AU_DagNode* d = AU_DagNode::overwrite(old, symbol, n);
  DagNode** args = d->argArray();
  const int* s = sources.begin();
  for (int i = 0; i < n; ++i)
    args[i] = matcher.value(s[i]);
}
