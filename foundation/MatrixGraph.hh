// A directed graph on nodes 0..n-1 held as an n by n byte matrix, with a
// search for a longest simple path.
//
// Byte i*n + j is non-zero exactly when there is an arc from i to j. The
// search is exhaustive (exponential in the worst case); the graphs are the
// arguments of one pattern and stay small.
#ifndef QUIVE_FOUNDATION_MATRIX_GRAPH_HH
#define QUIVE_FOUNDATION_MATRIX_GRAPH_HH

#include "foundation/Vector.hh"

class MatrixGraph
{
public:
  explicit MatrixGraph(int nrNodes);

  void addArc(int i, int j) { adjMatrix[i * nrNodes + j] = 1; }
  // Stores into path (passed empty) the nodes of a longest simple directed
  // path, first node first. Only paths that no arc extends are candidates,
  // tried from start nodes 0, 1, ... and successors in ascending order; of
  // equally long ones the first found wins. Without nodes, path stays empty.
  void findLongestPath(Vector<int>& path) const;

private:
  void extendPath(int node, Vector<int>& current, Vector<int>& path) const;
  static bool onPath(int node, const Vector<int>& current);

  int nrNodes;
  Vector<char> adjMatrix;
};

#endif
