// Dag memory: fixed-size cells for dag nodes and buckets of variable-size
// storage for the arrays some nodes own, reclaimed by a mark-and-sweep
// collector that starts from the root containers.
//
// The collector's invariants:
// - A cell is live when it was reached by the last mark phase (its MARKED
//   bit is still set if the allocation sweep has not passed it yet) or was
//   handed out since. Collection only marks; dead cells are recycled as the
//   sweep passes them while handing out cells, and a dead cell flagged
//   CALL_DTOR has its destructor run exactly once, when the sweep takes it
//   or when the next collection tidies the part not yet swept.
// - Every cell after the last active cell is clean (flags 0); checked
//   builds assert it after each tidy.
// - The last arena is swept only up to ARENA_SIZE - RESERVE_SIZE cells; the
//   reserve is opened only after needToCollect() has been raised.
// - Bucket storage is copied out of the old buckets while marking; whatever
//   a node's markArguments does not copy is lost when the collection ends.
// - Marking keeps an explicit stack of nodes still to be looked at, each of
//   which may be marked already. A node taken from the stack is prefetched
//   and waits in a short queue while the nodes taken before it are marked,
//   so that several cache misses are in flight at once; it is marked (and
//   its markArguments run) when it leaves the queue unmarked. While a
//   collection marks, DagNode::mark only pushes; outside one it marks at
//   once, everything below included.
// Collections happen only where the engine tests needToCollect(); between
// two such points dags held in local variables are safe.
#ifndef QUIVE_CORE_DAG_MEMORY_HH
#define QUIVE_CORE_DAG_MEMORY_HH

#include <cstddef>
#include <cstdint>

class DagNode;

class DagMemory
{
public:
  static constexpr int CELL_SIZE = 48;
  static constexpr int ARENA_SIZE = 5460;
  static constexpr int RESERVE_SIZE = 256;
  static constexpr std::size_t INITIAL_TARGET = 225280;
  static constexpr std::size_t MIN_BUCKET_SIZE = 262136;
  static constexpr int BUCKET_MULTIPLIER = 8;
  // Byte offset and bits of a node's flag byte within its cell.
  static constexpr int FLAGS_OFFSET = 43;
  static constexpr std::uint8_t MARKED = 0x40;
  static constexpr std::uint8_t CALL_DTOR = 0x80;
  // Nodes taken from the mark stack wait this long for their prefetch.
  static constexpr int MARK_QUEUE_SIZE = 32;

  union Cell
  {
    void* words[CELL_SIZE / sizeof(void*)];
    unsigned char bytes[CELL_SIZE];
  };
  static_assert(sizeof(Cell) == CELL_SIZE);

  struct CellArena
  {
    CellArena* nextArena;
    Cell cells[ARENA_SIZE];
  };

  struct StorageBucket
  {
    std::size_t bytesFree;
    char* nextByte;
    std::size_t nrBytes;
    StorageBucket* nextBucket;
  };

  // A cell whose old contents are dead, for a node constructor to fill.
  static void* allocateCell();
  // `bytes` bytes of bucket storage, valid until the next collection at the
  // latest unless the owning node copies it while it is marked.
  static void* allocateStorage(std::size_t bytes);

  // Cells that hold no dag node (the persistent tree nodes of a theory) are
  // marked by the node that reaches them, which counts each one it marks
  // here, so that the arena sizing sees them.
  static void countLiveCell() { ++nrNodesInUse; }

  // For a theory's markArguments: the nodes, all to be marked, go on the
  // collector's stack so that the first is looked at first. While a
  // collection marks, this is what DagNode::mark does for each of them.
  static void markAll(DagNode* const* nodes, int nrNodes);

  // A node class may declare that its nodes own nothing but their
  // arguments, an array of symbol()->getArity() dags that sits in the
  // cell's theory words when there are at most INLINE_ARGUMENTS of them and
  // is pointed to by theory word 0 otherwise; the collector then marks such
  // nodes without calling their markArguments. `classWord` is the first
  // word of such a node's cell (its virtual-table pointer). One class may
  // be declared.
  static constexpr int INLINE_ARGUMENTS = 3;
  static void declarePlainArgumentClass(const void* classWord) { plainArgumentClass = classWord; }

  static bool needToCollect() { return needToCollectFlag; }
  // Runs a collection now; nothing happens before the first cell request.
  // When memory runs out while it marks, it throws std::bad_alloc having
  // reclaimed nothing (the work that asked for it is to be abandoned; the
  // collection is still due).
  static void collectGarbage();
  static void setShowGcStatistics(bool flag) { showGcStatistics = flag; }
  static bool getShowGcStatistics() { return showGcStatistics; }

  // Figures for statistics, tests and benchmarks.
  static int getNrArenas() { return nrArenas; }
  static int getNrNodesInUse() { return nrNodesInUse; }
  static int getNrBuckets() { return nrBuckets; }
  static std::uint64_t getBucketBytes() { return bucketBytes; }
  static std::uint64_t getStorageInUse() { return storageInUse; }
  static std::uint64_t getTarget() { return target; }

private:
  friend class DagNode;

  static unsigned char& flagsOf(Cell* cell) { return cell->bytes[FLAGS_OFFSET]; }

  static void* allocateCellScanning();
  static void* allocateCellSlow();
  static CellArena* allocateNewArena();
  static CellArena* allocateChunk();
  static void* allocateBucketStorage(std::size_t bytes);
  static void tidyArenas();
  static void abandonCollection(StorageBucket* setAside, std::uint64_t oldStorageInUse);
  static bool cleanAfterLastActive();
  static void runDestructor(Cell* cell);
  static void* scanArea(Cell* from);
  static void openArena(CellArena* arena, int areaSize);
  // Marking: a node to look at later, and the loop that marks everything
  // reachable from the nodes pushed (entered from DagNode::mark outside a
  // collection, with the node to mark).
  static void pushMark(DagNode* node);
  static void growMarkStack(std::size_t room = 1);
  static void markFrom(DagNode* node);
  static void markAllNow(DagNode* const* nodes, int nrNodes);
  static void drainMarkStack();

  static constexpr std::size_t CHUNK_SIZE = 2 * 1024 * 1024;
  static constexpr int ARENAS_PER_CHUNK = static_cast<int>(CHUNK_SIZE / sizeof(CellArena));
  static_assert(ARENAS_PER_CHUNK >= 1);

  static inline CellArena* nextChunkArena = nullptr;
  static inline int chunkArenasLeft = 0;
  static inline CellArena* firstArena = nullptr;
  static inline CellArena* lastArena = nullptr;
  static inline int nrArenas = 0;
  static inline CellArena* currentArena = nullptr;
  static inline Cell* nextCell = nullptr;
  static inline Cell* endCell = nullptr;
  static inline CellArena* lastActiveArena = nullptr;
  // One past the last cell that may hold a live node or a pending
  // destructor, in lastActiveArena.
  static inline Cell* lastActiveEnd = nullptr;
  static inline bool lastActivePassed = true;
  static inline bool needToCollectFlag = false;
  static inline int nrNodesInUse = 0;
  static inline bool showGcStatistics = false;
  // Marking: set while the mark stack is being drained (or filled by a
  // collection's roots), and the stack of nodes still to look at.
  static inline bool marking = false;
  static inline const void* plainArgumentClass = nullptr;
  static inline DagNode** markStack = nullptr;
  static inline DagNode** markStackTop = nullptr;
  static inline DagNode** markStackEnd = nullptr;

  static inline StorageBucket* bucketList = nullptr;
  static inline StorageBucket* spareBucketList = nullptr;
  static inline int nrBuckets = 0;
  static inline std::uint64_t bucketBytes = 0;
  static inline std::uint64_t storageInUse = 0;
  static inline std::uint64_t target = INITIAL_TARGET;
};

// The next cell is nearly always free: that case is one test; survivors
// of the last collection, cells with destructors to run and the end of the
// area are left to the scan.
inline void*
DagMemory::allocateCell()
{
  Cell* c = nextCell;
  if (c != endCell && (flagsOf(c) & (MARKED | CALL_DTOR)) == 0)
    {
      nextCell = c + 1;
      return c;
    }
  return allocateCellScanning();
}

inline void
DagMemory::pushMark(DagNode* node)
{
  if (markStackTop == markStackEnd)
    growMarkStack();
  *markStackTop++ = node;
}

inline void
DagMemory::markAll(DagNode* const* nodes, int nrNodes)
{
  if (!marking)
    {
      markAllNow(nodes, nrNodes);
      return;
    }
  if (markStackEnd - markStackTop < nrNodes)
    growMarkStack(nrNodes);
  DagNode** top = markStackTop;
  for (int i = nrNodes - 1; i >= 0; --i)
    *top++ = nodes[i];
  markStackTop = top;
}

inline void*
DagMemory::allocateStorage(std::size_t bytes)
{
  bytes = (bytes + (sizeof(void*) - 1)) & ~(sizeof(void*) - 1);
  storageInUse += bytes;
  if (storageInUse > target)
    needToCollectFlag = true;
  for (StorageBucket* b = bucketList; b != nullptr; b = b->nextBucket)
    {
      if (b->bytesFree >= bytes)
        {
          void* p = b->nextByte;
          b->nextByte += bytes;
          b->bytesFree -= bytes;
          return p;
        }
    }
  return allocateBucketStorage(bytes);
}

#endif
