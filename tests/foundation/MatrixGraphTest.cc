// Longest simple path: maximal paths only, first found among equals.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/MatrixGraph.hh"

TEST(MatrixGraph, LongestSimplePathInSearchOrder)
{
  const struct
  {
    int nrNodes;
    std::vector<std::pair<int, int>> arcs;
    std::vector<int> path;
  } cases[] = {
    {0, {}, {}},
    {1, {}, {0}},
    {3, {{0, 1}, {1, 2}, {0, 2}}, {0, 1, 2}},
    // 2, 3 is as long as 0, 1 but found later.
    {4, {{0, 1}, {2, 3}}, {0, 1}},
    // Nodes are never repeated around a cycle.
    {2, {{0, 1}, {1, 0}}, {0, 1}},
    {3, {{0, 1}, {1, 2}, {2, 0}}, {0, 1, 2}},
    // A later start node can give the longer path.
    {2, {{1, 0}}, {1, 0}},
    // Successors are tried in ascending order: 0, 1, 3 before 0, 2, 3.
    {4, {{0, 2}, {0, 1}, {1, 3}, {2, 3}}, {0, 1, 3}},
    // The longer path goes through the larger successor.
    {4, {{0, 1}, {0, 2}, {2, 3}}, {0, 2, 3}},
    {5, {{4, 3}, {3, 2}, {2, 1}, {1, 0}, {0, 4}}, {0, 4, 3, 2, 1}},
  };
  for (const auto& c : cases)
    {
      MatrixGraph g(c.nrNodes);
      for (auto [i, j] : c.arcs)
        g.addArc(i, j);
      Vector<int> path;
      g.findLongestPath(path);
      EXPECT_EQ(std::vector<int>(path.begin(), path.end()), c.path);
    }
}
