// Greedy colouring and connected components of an undirected graph.
#include "foundation/AdjacencyGraph.hh"

// Stores each edge at both ends and answers both queries with a loop over all nodes and a
// recursive walk along edges, so unconnected parts are reached too. The colour array and the
// visited set are the marks that end the recursion.
AdjacencyGraph::AdjacencyGraph(int nrNodes)
  : adjSets(nrNodes)
{
}

void
AdjacencyGraph::addEdge(int i, int j)
{
  adjSets[i].insert(j);
  adjSets[j].insert(i);
}

int
AdjacencyGraph::color(Vector<int>& coloring) const
{
  int nrNodes = adjSets.length();
  coloring.resize(nrNodes);
  for (int i = 0; i < nrNodes; ++i)
    coloring[i] = -1;
  int maxColor = -1;
  for (int i = 0; i < nrNodes; ++i)
    colorNode(i, coloring, maxColor);
  // Colours run from 0, so a graph with no nodes answers 0.
  return maxColor + 1;
}

void
AdjacencyGraph::colorNode(int i, Vector<int>& coloring, int& maxColor) const
{
  if (coloring[i] != -1)
    return;
  NatSet used;
  for (int neighbour : adjSets[i])
    {
      int c = coloring[neighbour];
      if (c != -1)
        used.insert(c);
    }
  // Neighbour colours {0, 2} give 1 here.
  int c = 0;
  while (used.contains(c))
    ++c;
  // Must be set before the recursion below: a neighbour's walk comes back to this node and stops
  // only because it has a colour.
  coloring[i] = c;
  if (c > maxColor)
    maxColor = c;
  for (int neighbour : adjSets[i])
    colorNode(neighbour, coloring, maxColor);
}

void
AdjacencyGraph::findComponents(Vector<Vector<int>>& components) const
{
  NatSet visited;
  int nrNodes = adjSets.length();
  for (int i = 0; i < nrNodes; ++i)
    {
      if (!visited.contains(i))
        {
          int index = components.length();
          components.expandTo(index + 1);
          visitNode(i, visited, components[index]);
        }
    }
}

void
AdjacencyGraph::visitNode(int i, NatSet& visited, Vector<int>& component) const
{
  visited.insert(i);
  component.append(i);
  for (int neighbour : adjSets[i])
    {
      if (!visited.contains(neighbour))
        visitNode(neighbour, visited, component);
    }
}
