// The collector's marking over a large live dag of free nodes scattered in
// memory: the nodes are made in one order and linked in a random one, so
// that nearly every node marked is a cache miss, as in programs that keep
// millions of nodes that were built over a long computation. Between two
// timed collections short-lived nodes are allocated until the collector
// asks for a collection, so that the allocation sweep has cleared the marks
// of the survivors, as it does in a real run. Prints the collection time
// per live node and the peak memory per byte of live dag.
//
// MarkBench [LIVE_NODES [COLLECTIONS]]   (default 4000000 nodes, 9 runs)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/memory/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "foundation/Token.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeSymbol.hh"

int
main(int argc, char** argv)
{
  long nrNodes = argc > 1 ? std::atol(argv[1]) : 4000000;
  int nrRuns = argc > 2 ? std::atoi(argv[2]) : 9;
  if (nrNodes < 2 || nrRuns < 1)
    {
      std::fprintf(stderr, "usage: MarkBench [LIVE_NODES >= 2 [COLLECTIONS >= 1]]\n");
      return 2;
    }
  FreeSymbol* symbols[6];
  const char* names[6] = {"c", "f", "g", "h", "i", "j"};
  for (int arity = 0; arity <= 5; ++arity)
    symbols[arity] = FreeSymbol::createSymbol(Token::encode(names[arity]), arity);

  // Arities: mostly 1 to 3 (arguments in the cell), a few 5 (an external
  // array); the last node of the chain is a constant.
  std::mt19937_64 random(12345);
  std::vector<FreeDagNode*> nodes(nrNodes);
  DagRoot keep;
  for (long i = 0; i < nrNodes; ++i)
    {
      int arity = 0;
      if (i != nrNodes - 1)
        {
          unsigned r = random() % 100;
          arity = r < 30 ? 1 : (r < 70 ? 2 : (r < 98 ? 3 : 5));
        }
      nodes[i] = new FreeDagNode(symbols[arity]);
      DagNode** args = nodes[i]->argumentArray(arity);
      for (int j = 0; j < arity; ++j)
        args[j] = nodes[0];  // filled in below
    }
  // Logical order: a random permutation of the memory order. Node k of
  // that order takes node k + 1 as its last argument (so every node is
  // reachable from the first) and later nodes at random as its others.
  std::vector<long> order(nrNodes);
  for (long i = 0; i < nrNodes; ++i)
    order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  // The constant, made last, ends the chain.
  std::swap(*std::find(order.begin(), order.end(), nrNodes - 1), order[nrNodes - 1]);
  for (long k = 0; k < nrNodes - 1; ++k)
    {
      FreeDagNode* d = nodes[order[k]];
      int arity = d->getArity();
      DagNode** args = d->argumentArray(arity);
      for (int j = 0; j < arity - 1; ++j)
        args[j] = nodes[order[k + 1 + random() % (nrNodes - 1 - k)]];
      args[arity - 1] = nodes[order[k + 1]];
    }
  keep.setNode(nodes[order[0]]);
  nodes.clear();
  nodes.shrink_to_fit();
  order.clear();
  order.shrink_to_fit();

  DagMemory::collectGarbage();
  long live = DagMemory::getNrNodesInUse();
  std::vector<double> perNode;
  for (int run = 0; run < nrRuns; ++run)
    {
      // Garbage until the collector asks, the sweep passing every survivor.
      while (!DagMemory::needToCollect())
        new FreeDagNode(symbols[0]);
      auto start = std::chrono::steady_clock::now();
      DagMemory::collectGarbage();
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (DagMemory::getNrNodesInUse() != live)
        {
          std::fprintf(stderr, "MarkBench: %d live nodes after run %d, %ld expected\n", DagMemory::getNrNodesInUse(),
                       run, live);
          return 1;
        }
      perNode.push_back(seconds * 1e9 / live);
    }
  std::sort(perNode.begin(), perNode.end());

  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  double maxRss = static_cast<double>(usage.ru_maxrss) * 1024.0;
  double liveBytes = static_cast<double>(live) * DagMemory::CELL_SIZE;
  std::printf("live nodes: %ld  arenas: %d  collections timed: %d\n", live, DagMemory::getNrArenas(), nrRuns);
  std::printf("collection per live node: median %.1f ns, best %.1f ns, worst %.1f ns\n", perNode[perNode.size() / 2],
              perNode.front(), perNode.back());
  std::printf("mark: %.1f ns/live node  peak RSS / live dag bytes: %.2f\n", perNode[perNode.size() / 2],
              maxRss / liveBytes);
  return 0;
}
