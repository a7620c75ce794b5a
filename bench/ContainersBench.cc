// Speed of the basic containers: Vector append and access, NatSet operations
// below and above 64, PointerSet insertion and lookup.
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/NatSet.hh"
#include "foundation/PointerSet.hh"
#include "foundation/Vector.hh"

namespace
{
void
vectorAppend(benchmark::State& state)
{
  int n = state.range(0);
  for (auto _ : state)
    {
      // Constructed inside the timed loop, so each iteration starts from an empty container and
      // pays for all its growth again. The elements are plain pointers to v itself, so no element
      // allocation enters the figure.
      Vector<void*> v;
      for (int i = 0; i < n; ++i)
        v.append(&v);
      // The buffer address is handed to the benchmark library as used; otherwise the compiler
      // could drop the appends, whose result nobody reads.
      benchmark::DoNotOptimize(v.begin());
    }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(vectorAppend)->Arg(8)->Arg(1000)->Arg(100000);

// The same work with the standard vector, for comparison.
void
stdVectorPushBack(benchmark::State& state)
{
  int n = state.range(0);
  for (auto _ : state)
    {
      std::vector<void*> v;
      for (int i = 0; i < n; ++i)
        v.push_back(&v);
      benchmark::DoNotOptimize(v.data());
    }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(stdVectorPushBack)->Arg(8)->Arg(1000)->Arg(100000);

void
vectorIndexedSum(benchmark::State& state)
{
  int n = state.range(0);
  // Filled once before timing starts, so the loop below measures reads alone.
  Vector<int> v(n);
  for (int i = 0; i < n; ++i)
    v[i] = i;
  for (auto _ : state)
    {
      long sum = 0;
      for (int i = 0; i < v.length(); ++i)
        sum += v[i];
      benchmark::DoNotOptimize(sum);
    }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(vectorIndexedSum)->Arg(1000);

// Insert, test and remove elements below `limit`.
void
natSetInsertContainsSubtract(benchmark::State& state)
{
  int limit = state.range(0);
  for (auto _ : state)
    {
      NatSet s;
      for (int i = 0; i < limit; i += 3)
        s.insert(i);
      int found = 0;
      for (int i = 0; i < limit; ++i)
        found += s.contains(i);
      // Every multiple of 6 is also a multiple of 3, so each subtract hits a member. With limit
      // 64, 22 elements go in (0 to 63), found reaches 22, and 11 are removed (0 to 60).
      for (int i = 0; i < limit; i += 6)
        s.subtract(i);
      benchmark::DoNotOptimize(found);
      benchmark::DoNotOptimize(s);
    }
  state.SetItemsProcessed(state.iterations() * (limit / 3 + limit + limit / 6));
}
BENCHMARK(natSetInsertContainsSubtract)->Arg(64)->Arg(512);

// Union, intersection, difference and the subset test of two sets.
void
natSetWholeSet(benchmark::State& state)
{
  int limit = state.range(0);
  NatSet a, b;
  for (int i = 0; i < limit; i += 2)
    a.insert(i);
  for (int i = 0; i < limit; i += 3)
    b.insert(i);
  for (auto _ : state)
    {
      // The set operations change their target in place, so each works on a fresh copy and a and b
      // stay the same for every iteration. The three copies are part of the measured time.
      NatSet u = a;
      u.insertAll(b);
      NatSet i = a;
      i.intersect(b);
      NatSet d = a;
      d.subtractAll(b);
      // The intersection lies within the union, so the first test is true and && goes on to the
      // second; both are therefore timed.
      bool sub = u.containsAll(i) && d.disjoint(b);
      benchmark::DoNotOptimize(sub);
    }
}
BENCHMARK(natSetWholeSet)->Arg(64)->Arg(512);

void
natSetIterate(benchmark::State& state)
{
  int limit = state.range(0);
  NatSet s;
  for (int i = 0; i < limit; i += 5)
    s.insert(i);
  for (auto _ : state)
    {
      int sum = 0;
      for (int e : s)
        sum += e;
      benchmark::DoNotOptimize(sum);
    }
  // The rate is per member, not per possible value: limit 64 gives 13 members, 0 to 60 in steps of
  // 5.
  state.SetItemsProcessed(state.iterations() * s.size());
}
BENCHMARK(natSetIterate)->Arg(64)->Arg(512);

void
pointerSetInsert(benchmark::State& state)
{
  int n = state.range(0);
  // Supplies n distinct addresses; the values stored there are not read.
  std::vector<long> objects(n);
  for (auto _ : state)
    {
      PointerSet s;
      // The caller computes the hash and passes it in, so hashing is timed along with insertion.
      for (int i = 0; i < n; ++i)
        s.insert(&objects[i], s.hash(&objects[i]));
      benchmark::DoNotOptimize(s.size());
    }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(pointerSetInsert)->Arg(16)->Arg(1000)->Arg(100000);

// Lookups of members and of non-members, half each.
void
pointerSetFind(benchmark::State& state)
{
  int n = state.range(0);
  std::vector<long> objects(2 * n);
  PointerSet s;
  // Members are the addresses at even indices, so the search over all 2n finds exactly n: for n =
  // 16, 32 lookups and 16 hits.
  for (int i = 0; i < n; ++i)
    s.insert(&objects[2 * i], s.hash(&objects[2 * i]));
  for (auto _ : state)
    {
      int found = 0;
      for (int i = 0; i < 2 * n; ++i)
        found += s.indexOf(&objects[i], s.hash(&objects[i])) != -1;
      benchmark::DoNotOptimize(found);
    }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(pointerSetFind)->Arg(16)->Arg(1000)->Arg(100000);
}

BENCHMARK_MAIN();
