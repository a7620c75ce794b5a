// The hash step of associative lists, shared by both dag forms so that
// equal lists hash alike whatever their form: a bijection of the exclusive
// or of the hash so far and the next argument's hash, so that the hash
// values of lists that differ only in length are spread.
#ifndef QUIVE_THEORIES_AU_AU_HASH_HH
#define QUIVE_THEORIES_AU_AU_HASH_HH

#include <cstdint>

namespace AU_Hash
{
inline std::uint64_t
mix(std::uint64_t h, std::uint64_t argumentHash)
{
  std::uint64_t x = h ^ argumentHash;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}
}  // namespace AU_Hash

#endif
