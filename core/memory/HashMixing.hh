// Bijective mixing steps for the structural hashes of terms and dags.
//
// A theory combines its symbol's hash and its arguments' hashes by mixing
// after each exclusive or: combining them by exclusive or alone makes the
// hashes along a chain of nested applications alternate between a few
// values, and the hashed sets of terms and dags then degrade to quadratic
// probing.
#ifndef QUIVE_CORE_HASH_MIXING_HH
#define QUIVE_CORE_HASH_MIXING_HH

#include <cstdint>

inline std::uint64_t
mixHash64(std::uint64_t x)
{
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

inline std::uint32_t
mixHash32(std::uint32_t x)
{
  x ^= x >> 16;
  x *= 0x85ebca6bU;
  x ^= x >> 13;
  x *= 0xc2b2ae35U;
  x ^= x >> 16;
  return x;
}

#endif
