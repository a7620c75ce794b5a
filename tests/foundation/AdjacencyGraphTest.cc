// Greedy depth-first colouring and connected components.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/AdjacencyGraph.hh"

namespace
{
using Edges = std::vector<std::pair<int, int>>;

AdjacencyGraph
makeGraph(int nrNodes, const Edges& edges)
{
  AdjacencyGraph g(nrNodes);
  for (auto [i, j] : edges)
    g.addEdge(i, j);
  return g;
}

std::vector<int>
toStd(const Vector<int>& v)
{
  return std::vector<int>(v.begin(), v.end());
}
}

TEST(AdjacencyGraph, ColoursDepthFirstWithLowestFreeColour)
{
  const struct
  {
    int nrNodes;
    Edges edges;
    std::vector<int> coloring;
    int nrColors;
  } cases[] = {
    {0, {}, {}, 0},
    {3, {}, {0, 0, 0}, 1},
    {3, {{0, 1}, {1, 2}}, {0, 1, 0}, 2},
    // Node 2 is reached from 0 before node 1 is coloured.
    {3, {{2, 0}, {2, 1}}, {0, 0, 1}, 2},
    {3, {{0, 1}, {1, 2}, {2, 0}}, {0, 1, 2}, 3},
    // Colouring node by node in index order would need 3 colours here;
    // following the edges from 0 needs 2.
    {5, {{0, 1}, {1, 3}, {2, 3}}, {0, 1, 1, 0, 0}, 2},
    // Repeated edges change nothing.
    {2, {{0, 1}, {1, 0}, {0, 1}}, {0, 1}, 2},
  };
  for (const auto& c : cases)
    {
      AdjacencyGraph g = makeGraph(c.nrNodes, c.edges);
      Vector<int> coloring;
      EXPECT_EQ(g.color(coloring), c.nrColors);
      EXPECT_EQ(toStd(coloring), c.coloring);
    }
}

TEST(AdjacencyGraph, ColouringIsProperOnDenseGraph)
{
  // Every pair (i, j) with i + j divisible by 3 is an edge.
  const int n = 30;
  Edges edges;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if ((i + j) % 3 == 0)
        edges.emplace_back(i, j);
  AdjacencyGraph g = makeGraph(n, edges);
  Vector<int> coloring;
  coloring.append(99);  // the result replaces whatever was there
  int nrColors = g.color(coloring);
  ASSERT_EQ(coloring.length(), n);
  for (auto [i, j] : edges)
    EXPECT_NE(coloring[i], coloring[j]);
  for (int c : coloring)
    EXPECT_LT(c, nrColors);
}

TEST(AdjacencyGraph, ComponentsBySmallestNodeInDepthFirstOrder)
{
  const struct
  {
    int nrNodes;
    Edges edges;
    std::vector<std::vector<int>> components;
  } cases[] = {
    {0, {}, {}},
    {3, {}, {{0}, {1}, {2}}},
    {5, {{3, 0}, {1, 3}, {4, 2}}, {{0, 3, 1}, {2, 4}}},
    // Depth first: 1's neighbour 3 comes before 0's next neighbour 2.
    {4, {{0, 1}, {1, 3}, {0, 2}}, {{0, 1, 3, 2}}},
    {6, {{5, 4}, {4, 1}}, {{0}, {1, 4, 5}, {2}, {3}}},
  };
  for (const auto& c : cases)
    {
      AdjacencyGraph g = makeGraph(c.nrNodes, c.edges);
      Vector<Vector<int>> components;
      g.findComponents(components);
      std::vector<std::vector<int>> found;
      for (const Vector<int>& component : components)
        found.push_back(toStd(component));
      EXPECT_EQ(found, c.components);
    }
}
