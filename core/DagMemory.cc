// The slow paths of cell and bucket allocation, the tidy that finishes a
// lazy sweep, and the collection itself.
#include "core/DagMemory.hh"

#include <cstring>
#include <iostream>
#include <new>

#include "core/DagNode.hh"
#include "core/RootContainer.hh"
#include "foundation/Assert.hh"
#include "foundation/Diagnostics.hh"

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

DagMemory::CellArena*
DagMemory::allocateNewArena()
{
  void* block = ::operator new(sizeof(CellArena));
  std::memset(block, 0, sizeof(CellArena));
  CellArena* arena = static_cast<CellArena*>(block);
  if (lastArena == nullptr)
    firstArena = arena;
  else
    lastArena->nextArena = arena;
  lastArena = arena;
  ++nrArenas;
  return arena;
}

// The fast path's scan over the rest of the current area, starting at
// `from`; null when every cell there is live.
void*
DagMemory::scanArea(Cell* from)
{
  for (Cell* c = from; c != endCell; ++c)
    {
      unsigned char& flags = flagsOf(c);
      if ((flags & (MARKED | CALL_DTOR)) == 0)
        {
          nextCell = c + 1;
          return c;
        }
      if (flags & MARKED)
        flags &= ~MARKED;
      else
        {
          runDestructor(c);
          nextCell = c + 1;
          return c;
        }
    }
  nextCell = endCell;
  return nullptr;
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
DagMemory::deferMark(DagNode* node)
{
  if (nrDeferredMarks == deferredMarksCapacity)
    {
      int newCapacity = deferredMarksCapacity == 0 ? 1024 : 2 * deferredMarksCapacity;
      DagNode** bigger = new DagNode*[newCapacity];
      for (int i = 0; i < nrDeferredMarks; ++i)
        bigger[i] = deferredMarks[i];
      delete[] deferredMarks;
      deferredMarks = bigger;
      deferredMarksCapacity = newCapacity;
    }
  deferredMarks[nrDeferredMarks++] = node;
}

// Runs as one more level of marking, so that the calls made here return
// to it rather than starting another pass over the set-aside nodes.
void
DagMemory::markDeferred()
{
  ++markDepth;
  while (nrDeferredMarks > 0)
    deferredMarks[--nrDeferredMarks]->mark();
  --markDepth;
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

  // Half-marked, the arenas and buckets cannot be put back in order.
  try
    {
      RootContainer::markPhase();
    }
  catch (const std::bad_alloc&)
    {
      fatalOutOfMemory();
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

  int neededArenas = static_cast<int>((2 * static_cast<std::int64_t>(nrNodesInUse) + ARENA_SIZE - 1) / ARENA_SIZE);
  while (nrArenas < neededArenas)
    allocateNewArena();

  lastActivePassed = false;
  openArena(firstArena, firstArena == lastArena ? ARENA_SIZE - RESERVE_SIZE : ARENA_SIZE);
  needToCollectFlag = false;
}
