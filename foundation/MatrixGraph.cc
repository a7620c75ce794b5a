// Longest simple path of a directed graph by exhaustive search.
#include "foundation/MatrixGraph.hh"

// Searches depth first from every node, with one vector holding the path in progress. Each
// extendPath call appends its node, recurses into successors not yet on the path, and removes the
// node again, so its caller finds the vector unchanged.
MatrixGraph::MatrixGraph(int nrNodes)
  : nrNodes(nrNodes),
    adjMatrix(nrNodes * nrNodes)
{
}

void
MatrixGraph::findLongestPath(Vector<int>& path) const
{
  Vector<int> current(0, nrNodes);
  for (int start = 0; start < nrNodes; ++start)
    extendPath(start, current, path);
}

bool
MatrixGraph::onPath(int node, const Vector<int>& current)
{
  for (int n : current)
    {
      if (n == node)
        return true;
    }
  return false;
}

void
MatrixGraph::extendPath(int node, Vector<int>& current, Vector<int>& path) const
{
  current.append(node);
  bool extended = false;
  const char* row = &adjMatrix[0] + node * nrNodes;
  for (int i = 0; i < nrNodes; ++i)
    {
      if (row[i] != 0 && !onPath(i, current))
        {
          extendPath(i, current, path);
          extended = true;
        }
    }
  // The strict comparison keeps the first of equally long paths.
  if (!extended && path.length() < current.length())
    path = current;
  current.contractTo(current.length() - 1);
}
