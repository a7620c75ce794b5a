// An undirected graph on nodes 0..n-1, with greedy colouring and connected
// components.
//
// Each node keeps its neighbours as a set sorted ascending without
// duplicates; both algorithms walk nodes and neighbours in ascending order,
// so their results depend only on the node numbering.
#ifndef QUIVE_FOUNDATION_ADJACENCY_GRAPH_HH
#define QUIVE_FOUNDATION_ADJACENCY_GRAPH_HH

#include <set>

#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class AdjacencyGraph
{
public:
  explicit AdjacencyGraph(int nrNodes);

  void addEdge(int i, int j);

  // Resizes coloring to the number of nodes and gives each node a colour
  // 0, 1, 2, ... differing from its neighbours' colours: depth first from
  // node 0, each node taking the lowest colour free when it is reached.
  // Answers the number of colours used.
  int color(Vector<int>& coloring) const;
  // Appends to components (passed empty) one vector per connected
  // component, in order of the components' smallest nodes, each listing its
  // nodes in the order a depth-first search from that node met them.
  void findComponents(Vector<Vector<int>>& components) const;

private:
  void colorNode(int i, Vector<int>& coloring, int& maxColor) const;
  void visitNode(int i, NatSet& visited, Vector<int>& component) const;

  Vector<std::set<int>> adjSets;
};

#endif
