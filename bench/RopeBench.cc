// Speed of Rope concatenation: appending short pieces one at a time (the
// leaf-merging path), joining ropes of equal size (the balance rule), and
// a std::string doing the same appends beside it for the ratio.
#include <string>

#include <benchmark/benchmark.h>

#include "foundation/Rope.hh"

namespace
{
const char bytes[] = "abcdefghijklmnopqrstuvwxyz0123456789";

void
appendShortPieces(benchmark::State& state)
{
  const int nrPieces = static_cast<int>(state.range(0));
  const Rope::size_type pieceLength = static_cast<Rope::size_type>(state.range(1));
  Rope piece(bytes, pieceLength);
  for (auto _ : state)
    {
      Rope r;
      for (int i = 0; i < nrPieces; ++i)
        r = r + piece;
      benchmark::DoNotOptimize(r.length());
    }
  state.SetItemsProcessed(state.iterations() * nrPieces);
  state.SetBytesProcessed(state.iterations() * nrPieces * pieceLength);
}
BENCHMARK(appendShortPieces)->Args({10000, 1})->Args({10000, 5})->Args({10000, 17})->Args({10000, 36});

void
appendToString(benchmark::State& state)
{
  const int nrPieces = static_cast<int>(state.range(0));
  const std::size_t pieceLength = static_cast<std::size_t>(state.range(1));
  std::string piece(bytes, pieceLength);
  for (auto _ : state)
    {
      std::string s;
      for (int i = 0; i < nrPieces; ++i)
        s = s + piece;  // a fresh value each time, as ropes are
      benchmark::DoNotOptimize(s.size());
    }
  state.SetItemsProcessed(state.iterations() * nrPieces);
  state.SetBytesProcessed(state.iterations() * nrPieces * pieceLength);
}
BENCHMARK(appendToString)->Args({10000, 1})->Args({10000, 36});

// The mutable string appending in place: the floor for any string type.
void
appendToStringInPlace(benchmark::State& state)
{
  const int nrPieces = static_cast<int>(state.range(0));
  const std::size_t pieceLength = static_cast<std::size_t>(state.range(1));
  std::string piece(bytes, pieceLength);
  for (auto _ : state)
    {
      std::string s;
      for (int i = 0; i < nrPieces; ++i)
        s += piece;
      benchmark::DoNotOptimize(s.size());
    }
  state.SetItemsProcessed(state.iterations() * nrPieces);
  state.SetBytesProcessed(state.iterations() * nrPieces * pieceLength);
}
BENCHMARK(appendToStringInPlace)->Args({10000, 1})->Args({10000, 36});

// Doubling: each step joins a rope with itself, so the tree is shared and
// the work is one node per step however long the text grows.
void
doubleBySelfConcatenation(benchmark::State& state)
{
  const int nrSteps = static_cast<int>(state.range(0));
  for (auto _ : state)
    {
      Rope r(bytes, 16);
      for (int i = 0; i < nrSteps; ++i)
        r = r + r;
      benchmark::DoNotOptimize(r.length());
    }
  state.SetItemsProcessed(state.iterations() * nrSteps);
}
BENCHMARK(doubleBySelfConcatenation)->Arg(40);

// Prepending builds right-leaning chains that the balance rule rebuilds.
void
prependLongPieces(benchmark::State& state)
{
  const int nrPieces = static_cast<int>(state.range(0));
  Rope piece(bytes, 36);
  for (auto _ : state)
    {
      Rope r;
      for (int i = 0; i < nrPieces; ++i)
        r = piece + r;
      benchmark::DoNotOptimize(r.length());
    }
  state.SetItemsProcessed(state.iterations() * nrPieces);
}
BENCHMARK(prependLongPieces)->Arg(10000);

// Substring of a long rope followed by concatenation of the parts.
void
cutAndRejoin(benchmark::State& state)
{
  std::string text;
  for (int i = 0; i < 100000; ++i)
    text += bytes[i % 36];
  Rope r(text.data(), text.size());
  Rope::size_type cut = 1;
  for (auto _ : state)
    {
      cut = (cut * 7919) % r.length();
      Rope joined = r.substr(cut, r.length()) + r.substr(0, cut);
      benchmark::DoNotOptimize(joined.length());
    }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(cutAndRejoin);
}

BENCHMARK_MAIN();
