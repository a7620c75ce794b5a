// Dag cell allocation and collection: a large rooted structure is built,
// then many short-lived nodes are allocated over it, collecting whenever
// the collector asks. Prints nodes allocated per second (collections
// included) and the memory held per live node.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/memory/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "core/Symbol.hh"

namespace
{
// A symbol of arity 0 or 2 whose nodes keep their arguments in the cell.
class BenchSymbol : public Symbol
{
public:
  // The overrides below are stubs that satisfy the abstract interface: main only creates nodes and
  // collects. Several return null, so these symbols can't serve for building terms or for
  // reduction.
  BenchSymbol(int arity) : Symbol(0, arity) {}
  bool eqRewrite(DagNode*, RewritingContext&) override { return false; }
  void computeBaseSort(DagNode*) override {}
  void normalizeAndComputeSort(DagNode*, RewritingContext&) override {}
  Term* createTerm(const Vector<Term*>&) override { return nullptr; }
  DagNode* createDagNode(const Vector<DagNode*>&) override { return nullptr; }
  void pushRedexPositions(DagNode*, Vector<RedexPosition>&, int) override {}
  Term* dagToTerm(DagNode*) override { return nullptr; }
  bool isStable() const override { return true; }
  DagNode* canonicalCopy(DagNode* d, HashConsSet*) override { return d; }
  DagNode* canonicalCopyAlways(DagNode* d, HashConsSet*) override { return d; }
};

// The cell doesn't record which form it has: a leaf holds an integer in word 0, a pair holds child
// pointers in words 0 and 1. The symbol's arity tells them apart, so each constructor must be
// given a symbol of matching arity.
class BenchNode : public DagNode
{
public:
  BenchNode(Symbol* s, std::int64_t value) : DagNode(s) { theoryWord(0).integer = value; }
  BenchNode(Symbol* s, DagNode* left, DagNode* right) : DagNode(s)
  {
    theoryWord(0).node = left;
    theoryWord(1).node = right;
  }

  DagNode* left() const { return theoryWord(0).node; }
  DagNode* right() const { return theoryWord(1).node; }

  RawDagArgumentIterator* arguments() override { return nullptr; }
  std::uint64_t hashValue() override { return 0; }
  int compareArguments(const DagNode*) const override { return 0; }
  void overwriteWithClone(DagNode*) override {}
  DagNode* makeClone() override { return nullptr; }
  DagNode* copyWithReplacement(int, DagNode*) override { return nullptr; }
  DagNode* copyWithRedexReplacements(const Vector<RedexPosition>&, int, int) override { return nullptr; }
  void stackArguments(Vector<RedexPosition>&, int, bool) override {}
  DagNode*
  markArguments() override
  {
    // A leaf's word 0 is a number, so it must not be followed as a pointer: the leaf for element 5
    // would send marking to address 5.
    if (symbol()->getArity() == 0)
      return nullptr;
    left()->mark();
    // The right child is handed back to the caller instead of being marked here, so this method
    // recurses only through left. The long list runs through right, while left chains are at most
    // seven pairs deep.
    return right();
  }
  DagNode* copyEagerUnreduced() override { return nullptr; }
  void clearCopyPointers() override {}
};

double
seconds(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int
main(int argc, char** argv)
{
  long liveElements = argc > 1 ? std::atol(argv[1]) : 1000000;
  long churn = argc > 2 ? std::atol(argv[2]) : 100000000;
  BenchSymbol leaf(0);
  BenchSymbol pair(2);
  DagRoot root;
  int collections = 0;

  // A list of leaves: two live nodes per element.
  auto start = std::chrono::steady_clock::now();
  // The end marker adds one node, so a list of n elements has 2n + 1 nodes: 2000001 by default.
  DagNode* list = new BenchNode(&leaf, -1);
  for (long i = 0; i < liveElements; ++i)
    {
      list = new BenchNode(&pair, new BenchNode(&leaf, i), list);
      if (DagMemory::needToCollect())
        {
          // The root must be moved to the newest head first. It still holds the head from the
          // previous collection, or nothing, and the cells added since then can't be reached from
          // there.
          root.setNode(list);
          DagMemory::collectGarbage();
          ++collections;
        }
    }
  // Covers the elements added after the last collection; the churn phase reads the list back from
  // this root and collects repeatedly.
  root.setNode(list);
  double buildTime = seconds(start);

  // Short-lived nodes over the live structure.
  start = std::chrono::steady_clock::now();
  DagNode* shared = root.getNode();
  long allocated = 0;
  while (allocated < churn)
    {
      // One leaf and seven pairs make the eight cells counted below. Each pair points to the
      // shared list, but nothing rooted points to t, so the whole chain is garbage by the next
      // check. The count moves in eights and can pass the target: a churn of 10 allocates 16.
      DagNode* t = new BenchNode(&leaf, allocated);
      for (int i = 0; i < 7; ++i)
        t = new BenchNode(&pair, t, shared);
      allocated += 8;
      if (DagMemory::needToCollect())
        {
          DagMemory::collectGarbage();
          ++collections;
        }
    }
  double churnTime = seconds(start);
  // Runs after the clock is read, so it counts as a collection but not as churn time. It clears
  // the last short-lived nodes before the live count is taken.
  DagMemory::collectGarbage();
  ++collections;

  long live = DagMemory::getNrNodesInUse();
  // Counts whole arenas, including cells not in use, so the bytes per live node can exceed the
  // cell size.
  double arenaBytes = static_cast<double>(DagMemory::getNrArenas()) * sizeof(DagMemory::CellArena);
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in kilobytes, hence the factor. It is the peak of the whole process,
  // not its present size.
  double maxRss = static_cast<double>(usage.ru_maxrss) * 1024.0;
  std::printf("build: %ld live elements in %.3f s\n", liveElements, buildTime);
  std::printf("churn: %ld nodes in %.3f s, %d collections in all\n", allocated, churnTime, collections);
  std::printf("arenas: %d (%.1f MB), buckets: %d\n", DagMemory::getNrArenas(), arenaBytes / 1e6,
              DagMemory::getNrBuckets());
  // The rate covers the churn phase alone; nodes made while building the list are left out.
  std::printf("nodes/s: %.3g  live nodes: %ld  arena bytes per live node: %.1f (cell %d)  max RSS per live node: %.1f\n",
              allocated / churnTime, live, arenaBytes / live, DagMemory::CELL_SIZE, maxRss / live);
  return 0;
}
