// The slow paths of cell and bucket allocation, the tidy that finishes a
// lazy sweep, and the collection itself.
#include "core/memory/DagMemory.hh"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <utility>

#include "core/DagNode.hh"
#include "core/memory/RootContainer.hh"
#include "foundation/Assert.hh"

void
DagMemory::runDestructor(Cell* cell)
{
  reinterpret_cast<DagNode*>(cell)->~DagNode();
}

void
DagMemory::openArena(CellArena* arena, int areaSize)
{
  currentArena = arena;
  nextCell = arena->cells;
  endCell = arena->cells + areaSize;
}

// Arenas are carved from chunks of zeroed memory, ARENAS_PER_CHUNK at a
// time, so that no arena needs clearing and a chunk's pages are committed
// only as the allocator reaches them.
DagMemory::CellArena*
DagMemory::allocateNewArena()
{
  if (chunkArenasLeft == 0)
    {
      nextChunkArena = allocateChunk();
      chunkArenasLeft = ARENAS_PER_CHUNK;
    }
  CellArena* arena = nextChunkArena;
  if (arena == nullptr)
    {
      // No chunk could be mapped: an arena of ordinary memory.
      void* block = ::operator new(sizeof(CellArena));
      std::memset(block, 0, sizeof(CellArena));
      arena = static_cast<CellArena*>(block);
      chunkArenasLeft = 0;
    }
  else
    {
      ++nextChunkArena;
      --chunkArenasLeft;
    }
  if (lastArena == nullptr)
    firstArena = arena;
  else
    lastArena->nextArena = arena;
  lastArena = arena;
  ++nrArenas;
  return arena;
}

// A chunk this large comes from fresh zeroed pages (calloc needs no
// clearing then), committed as they are touched; it is ordinary heap memory,
// so leak checkers see the argument arrays its nodes point to.
DagMemory::CellArena*
DagMemory::allocateChunk()
{
  return static_cast<CellArena*>(std::calloc(ARENAS_PER_CHUNK, sizeof(CellArena)));
}

// The fast path's scan over the rest of the current area, starting at
// `from`; null when every cell there is live.
void*
DagMemory::scanArea(Cell* from)
{
  // Survivors first, in a loop of their own: a scan passes many of them in
  // a row.
  Cell* const end = endCell;
  Cell* c = from;
  for (; c != end; ++c)
    {
      unsigned char f = flagsOf(c);
      if (!(f & MARKED))
        break;
      flagsOf(c) = static_cast<unsigned char>(f & ~MARKED);
    }
  if (c == end)
    {
      nextCell = end;
      return nullptr;
    }
  if (flagsOf(c) & CALL_DTOR)
    runDestructor(c);
  nextCell = c + 1;
  return c;
}

void*
DagMemory::allocateCellScanning()
{
  if (currentArena != nullptr)
    {
      if (void* cell = scanArea(nextCell))
        return cell;
    }
  return allocateCellSlow();
}

void*
DagMemory::allocateCellSlow()
{
  if (currentArena == nullptr)
    {
      openArena(allocateNewArena(), ARENA_SIZE - RESERVE_SIZE);
      nextCell = currentArena->cells + 1;
      return currentArena->cells;
    }
  for (;;)
    {
      CellArena* next = currentArena->nextArena;
      if (next == nullptr)
        break;
      if (currentArena == lastActiveArena)
        lastActivePassed = true;
      openArena(next, next == lastArena ? ARENA_SIZE - RESERVE_SIZE : ARENA_SIZE);
      if (void* cell = scanArea(currentArena->cells))
        return cell;
    }
  // The last arena is used up: a collection is due, and until it happens
  // cells come from the reserve and then from new arenas.
  needToCollectFlag = true;
  Cell* arenaEnd = currentArena->cells + ARENA_SIZE;
  if (endCell != arenaEnd)
    {
      Cell* reserveStart = endCell;
      endCell = arenaEnd;
      if (void* cell = scanArea(reserveStart))
        return cell;
    }
  if (currentArena == lastActiveArena)
    lastActivePassed = true;
  openArena(allocateNewArena(), ARENA_SIZE);
  nextCell = currentArena->cells + 1;
  return currentArena->cells;
}

void*
DagMemory::allocateBucketStorage(std::size_t bytes)
{
  StorageBucket* previous = nullptr;
  for (StorageBucket* b = spareBucketList; b != nullptr; previous = b, b = b->nextBucket)
    {
      if (b->bytesFree >= bytes)
        {
          if (previous == nullptr)
            spareBucketList = b->nextBucket;
          else
            previous->nextBucket = b->nextBucket;
          b->nextBucket = bucketList;
          bucketList = b;
          void* p = b->nextByte;
          b->nextByte += bytes;
          b->bytesFree -= bytes;
          return p;
        }
    }
  std::size_t size = BUCKET_MULTIPLIER * bytes;
  if (size < MIN_BUCKET_SIZE)
    size = MIN_BUCKET_SIZE;
  StorageBucket* b = static_cast<StorageBucket*>(::operator new(size));
  b->nrBytes = size - sizeof(StorageBucket);
  b->bytesFree = b->nrBytes - bytes;
  char* start = reinterpret_cast<char*>(b + 1);
  b->nextByte = start + bytes;
  b->nextBucket = bucketList;
  bucketList = b;
  ++nrBuckets;
  bucketBytes += b->nrBytes;
  return start;
}

// Finishes the lazy sweep: from the next cell to examine up to the last
// active cell, survivors lose their mark and dead cells are cleaned (their
// destructors run). The last survivor found becomes the last active cell.
void
DagMemory::tidyArenas()
{
  CellArena* newLastActiveArena = currentArena;
  Cell* newLastActiveEnd = nextCell;
  if (!lastActivePassed)
    {
      CellArena* arena = currentArena;
      Cell* c = nextCell;
      for (;;)
        {
          Cell* end = (arena == lastActiveArena) ? lastActiveEnd : arena->cells + ARENA_SIZE;
          for (; c < end; ++c)
            {
              unsigned char& flags = flagsOf(c);
              if (flags & MARKED)
                {
                  flags &= ~MARKED;
                  newLastActiveArena = arena;
                  newLastActiveEnd = c + 1;
                }
              else
                {
                  if (flags & CALL_DTOR)
                    runDestructor(c);
                  flags = 0;
                }
            }
          if (arena == lastActiveArena)
            break;
          arena = arena->nextArena;
          c = arena->cells;
        }
    }
  lastActiveArena = newLastActiveArena;
  lastActiveEnd = newLastActiveEnd;
  QUIVE_ASSERT(cleanAfterLastActive());
}

#ifndef NDEBUG
// Whether every cell after the last active one has flags 0 (checked builds
// only).
bool
DagMemory::cleanAfterLastActive()
{
  Cell* c = lastActiveEnd;
  for (CellArena* arena = lastActiveArena; arena != nullptr; arena = arena->nextArena)
    {
      for (Cell* end = arena->cells + ARENA_SIZE; c < end; ++c)
        {
          if (flagsOf(c) != 0)
            return false;
        }
      if (arena->nextArena != nullptr)
        c = arena->nextArena->cells;
    }
  return true;
}
#endif

void
DagMemory::growMarkStack(std::size_t room)
{
  std::size_t size = markStackTop - markStack;
  std::size_t capacity = markStackEnd - markStack;
  std::size_t newCapacity = capacity == 0 ? 4096 : 2 * capacity;
  while (newCapacity - size < room)
    newCapacity *= 2;
  DagNode** bigger = new DagNode*[newCapacity];
  if (size != 0)
    std::memcpy(bigger, markStack, size * sizeof(DagNode*));
  delete[] markStack;
  markStack = bigger;
  markStackTop = bigger + size;
  markStackEnd = bigger + newCapacity;
}

void
DagMemory::markFrom(DagNode* node)
{
  pushMark(node);
  drainMarkStack();
}

void
DagMemory::markAllNow(DagNode* const* nodes, int nrNodes)
{
  for (int i = nrNodes - 1; i >= 0; --i)
    pushMark(nodes[i]);
  drainMarkStack();
}

// Nodes leave the stack into a ring of MARK_QUEUE_SIZE entries, their cells
// prefetched (a cell may straddle two cache lines: the flags are in its
// last word, the virtual-table pointer in its first), and are looked at
// when they leave the ring, oldest first: once the ring is full, each node
// taken from the stack takes the place of the one looked at next. What
// markArguments pushes joins the stack, so the walk is depth first but for
// the ring's delay. A node it hands back goes below the arguments it
// pushed, which are turned round so that the first is looked at first, as
// recursion would have done: nested lists and the like then keep the stack
// short.
void
DagMemory::drainMarkStack()
{
  static_assert((MARK_QUEUE_SIZE & (MARK_QUEUE_SIZE - 1)) == 0);
  constexpr unsigned int MASK = MARK_QUEUE_SIZE - 1;
  bool wasMarking = marking;
  marking = true;
  DagNode* ring[MARK_QUEUE_SIZE];
  unsigned int head = 0;
  unsigned int count = 0;
  int nrMarked = 0;
  // The stack's bounds and the plain class are kept in locals: a flag byte
  // written may alias anything, and the globals would be read again after
  // each one. They are stored and read back only around calls that push.
  DagNode** bottom = markStack;
  DagNode** top = markStackTop;
  DagNode** end = markStackEnd;
  const void* const plainClass = plainArgumentClass;
  for (;;)
    {
      DagNode* d;
      DagNode* n;
      if (top != bottom)
        {
          n = *--top;
          if (count == 0 && top == bottom)
            d = n;  // nothing to overlap with: a chain of single arguments
          else
            {
            enqueue:
              __builtin_prefetch(n, 1);
              __builtin_prefetch(reinterpret_cast<char*>(n) + (CELL_SIZE - 1), 1);
              if (count < MARK_QUEUE_SIZE)
                {
                  ring[(head + count) & MASK] = n;
                  ++count;
                  continue;
                }
              d = ring[head];
              ring[head] = n;
              head = (head + 1) & MASK;
            }
        }
      else
        {
          if (count == 0)
            break;
          d = ring[head];
          head = (head + 1) & MASK;
          --count;
        }
      unsigned char& flags = reinterpret_cast<Cell*>(d)->bytes[FLAGS_OFFSET];
      if (flags & MARKED)
        continue;
      flags |= MARKED;
      ++nrMarked;
    marked:
      const void* classWord;
      std::memcpy(&classWord, static_cast<const void*>(d), sizeof(classWord));
      if (classWord == plainClass)
        {
          int arity = d->symbol()->getArity();
          if (arity == 1)
            {
              // A chain of single arguments is followed without going
              // through the stack: here, while there is nothing to
              // overlap with, else through the ring, as a node popped.
              n = d->theoryWords[0].node;
              if (count == 0 && top == bottom)
                {
                  for (;;)
                    {
                      unsigned char& nextFlags = reinterpret_cast<Cell*>(n)->bytes[FLAGS_OFFSET];
                      if (nextFlags & MARKED)
                        goto done;
                      nextFlags |= MARKED;
                      ++nrMarked;
                      d = n;
                      std::memcpy(&classWord, static_cast<const void*>(d), sizeof(classWord));
                      if (classWord != plainClass || d->symbol()->getArity() != 1)
                        goto marked;
                      n = d->theoryWords[0].node;
                    }
                }
              goto enqueue;
            }
          int room = arity <= INLINE_ARGUMENTS ? INLINE_ARGUMENTS : arity;
          if (end - top < room)
            {
              markStackTop = top;
              growMarkStack(room);
              bottom = markStack;
              top = markStackTop;
              end = markStackEnd;
            }
          if (arity <= INLINE_ARGUMENTS)
            {
              DagNode* const* args = &d->theoryWords[0].node;
              switch (arity)
                {
                case 3:
                  *top++ = args[2];
                  [[fallthrough]];
                case 2:
                  *top++ = args[1];
                  [[fallthrough]];
                case 1:
                  *top++ = args[0];
                  [[fallthrough]];
                default:
                  break;
                }
            }
          else
            {
              DagNode* const* args = d->theoryWords[0].nodes;
              for (int i = arity - 1; i >= 0; --i)
                *top++ = args[i];
            }
          continue;
        }
      markStackTop = top;
      {
        std::ptrdiff_t firstPushed = top - markStack;
        if (DagNode* last = d->markArguments())
          {
            pushMark(last);
            for (DagNode** p = markStack + firstPushed, ** q = markStackTop - 1; p < q; ++p, --q)
              std::swap(*p, *q);
          }
      }
      bottom = markStack;
      top = markStackTop;
      end = markStackEnd;
    done:;
    }
  markStackTop = top;
  nrNodesInUse += nrMarked;
  marking = wasMarking;
}

// Memory ran out while marking: some live nodes are marked, others not yet,
// and some have their storage in new buckets while the rest is still in the
// set-aside ones. Nothing may be reclaimed now: every cell counts as live
// until the next collection that completes, and every bucket stays in use.
void
DagMemory::abandonCollection(StorageBucket* setAside, std::uint64_t oldStorageInUse)
{
  marking = false;
  markStackTop = markStack;
  for (CellArena* arena = firstArena; arena != nullptr; arena = arena->nextArena)
    {
      for (Cell* c = arena->cells, *end = arena->cells + ARENA_SIZE; c != end; ++c)
        flagsOf(c) |= MARKED;
    }
  if (setAside != nullptr)
    {
      StorageBucket* last = setAside;
      while (last->nextBucket != nullptr)
        last = last->nextBucket;
      last->nextBucket = bucketList;
      bucketList = setAside;
    }
  storageInUse += oldStorageInUse;
  lastActiveArena = lastArena;
  lastActiveEnd = lastArena->cells + ARENA_SIZE;
  lastActivePassed = false;
  openArena(firstArena, firstArena == lastArena ? ARENA_SIZE - RESERVE_SIZE : ARENA_SIZE);
  needToCollectFlag = true;
}

void
DagMemory::collectGarbage()
{
  if (firstArena == nullptr)
    return;
  tidyArenas();
  nrNodesInUse = 0;

  std::uint64_t oldStorageInUse = storageInUse;
  StorageBucket* setAside = bucketList;
  bucketList = spareBucketList;
  spareBucketList = nullptr;
  storageInUse = 0;

  // The roots only push; the stack is drained once they are all in.
  try
    {
      marking = true;
      RootContainer::markPhase();
      drainMarkStack();
      marking = false;
    }
  catch (const std::bad_alloc&)
    {
      abandonCollection(setAside, oldStorageInUse);
      throw;
    }

  for (StorageBucket* b = setAside; b != nullptr; b = b->nextBucket)
    {
      b->bytesFree = b->nrBytes;
      b->nextByte = reinterpret_cast<char*>(b + 1);
    }
  spareBucketList = setAside;
  if (BUCKET_MULTIPLIER * storageInUse > target)
    target = BUCKET_MULTIPLIER * storageInUse;
  // A collection costs about as much as the live cells, so at least as
  // many bytes of storage as they take up are handed out before storage
  // asks for the next one; otherwise nodes whose storage dies young (lists
  // that turn into other forms) would make collections come at a fixed
  // rate while the live dag grows.
  std::uint64_t liveCellBytes = static_cast<std::uint64_t>(nrNodesInUse) * CELL_SIZE;
  if (liveCellBytes > target)
    target = liveCellBytes;

  if (showGcStatistics)
    {
      std::cout << "Arenas: " << nrArenas << "\tNodes: " << static_cast<std::int64_t>(nrArenas) * ARENA_SIZE
                << "\tNow: " << nrNodesInUse << "\nBuckets: " << nrBuckets << "\tBytes: " << bucketBytes
                << "\tIn use: " << oldStorageInUse << "\tCollected: " << oldStorageInUse - storageInUse
                << "\tNow: " << storageInUse << '\n';
    }

  // Growing ahead is only a guess at what the next cycle needs: when memory
  // runs short the arenas stay as they are, and the cell that cannot be
  // had fails later, inside the work that asks for it.
  int neededArenas = static_cast<int>((2 * static_cast<std::int64_t>(nrNodesInUse) + ARENA_SIZE - 1) / ARENA_SIZE);
  try
    {
      while (nrArenas < neededArenas)
        allocateNewArena();
    }
  catch (const std::bad_alloc&)
    {
    }

  lastActivePassed = false;
  openArena(firstArena, firstArena == lastArena ? ARENA_SIZE - RESERVE_SIZE : ARENA_SIZE);
  needToCollectFlag = false;
}
