// Variable numbering and the allocation of construction slots.
#include "core/VariableInfo.hh"

#include "core/variable/VariableTerm.hh"
#include "foundation/AdjacencyGraph.hh"

// Numbers variables, then hands out provisional construction indices and records their last uses,
// so that computeIndexRemapping can pack them into shared slots. Variables must be numbered before
// makeProtectedVariable is called, since a new variable's index is variables.length(). The
// remapping runs once, after the last useIndex, because it raises nrProtectedVariables.
int
VariableInfo::variable2Index(VariableTerm* variable)
{
  int nrVariables = variables.length();
  for (int i = 0; i < nrVariables; ++i)
    {
      VariableTerm* v = static_cast<VariableTerm*>(variables[i]);
      if (v->symbol() == variable->symbol() && v->id() == variable->id())
        return i;
    }
  variables.append(variable);
  ++nrProtectedVariables;
  return nrVariables;
}

int
VariableInfo::makeConstructionIndex()
{
  int position = constructionIndices.length();
  constructionIndices.expandTo(position + 1);
  ConstructionIndex& c = constructionIndices[position];
  c.createdInFragment = static_cast<std::int16_t>(fragmentNumber);
  c.lastUseFragment = static_cast<std::int16_t>(fragmentNumber);
  return MAX_NR_PROTECTED_VARIABLES + position;
}

void
VariableInfo::useIndex(int index)
{
  if (index < MAX_NR_PROTECTED_VARIABLES)
    return;
  ConstructionIndex& c = constructionIndices[index - MAX_NR_PROTECTED_VARIABLES];
  // Time is the number of indices made so far: a use while index 1 is the newest records 2.
  c.lastUseTime = constructionIndices.length();
  c.lastUseFragment = static_cast<std::int16_t>(fragmentNumber);
}

int
VariableInfo::computeIndexRemapping()
{
  int nrConstructionIndices = constructionIndices.length();
  for (ConstructionIndex& c : constructionIndices)
    {
      // This raises the base from which the shared slots are numbered below.
      if (c.createdInFragment != c.lastUseFragment)
        c.newIndex = nrProtectedVariables++;
    }
  // Conflict graph over the single-fragment indices, numbered in order.
  Vector<int> node(nrConstructionIndices);
  int nrNodes = 0;
  for (int i = 0; i < nrConstructionIndices; ++i)
    {
      const ConstructionIndex& c = constructionIndices[i];
      node[i] = (c.createdInFragment == c.lastUseFragment) ? nrNodes++ : -1;
    }
  AdjacencyGraph conflicts(nrNodes);
  Vector<int> live;
  for (int i = 0; i < nrConstructionIndices; ++i)
    {
      if (node[i] == -1)
        continue;
      int nrKept = 0;
      for (int j : live)
        {
          // Index 0 last used at time 1 can give its slot to index 1; at time 2 it is still
          // needed, so the two conflict.
          if (constructionIndices[j].lastUseTime > i)
            {
              live[nrKept++] = j;
              conflicts.addEdge(node[j], node[i]);
            }
        }
      live.contractTo(nrKept);
      live.append(i);
    }
  Vector<int> coloring;
  int nrColors = conflicts.color(coloring);
  for (int i = 0; i < nrConstructionIndices; ++i)
    {
      // With 5 protected slots, colours 0 and 1 become slots 5 and 6, and 7 is returned.
      if (node[i] != -1)
        constructionIndices[i].newIndex = nrProtectedVariables + coloring[node[i]];
    }
  return nrProtectedVariables + nrColors;
}
