// The states (dag index, stack id) a task has run, one 64-bit key each.
//
// Invariant: the first INLINE_KEYS keys live in `firstKeys`, scanned in
// order; once there are more, every key is in `slots`, an open-addressed
// table with linear probing whose power-of-two length (at least 16) keeps
// it at most half full, EMPTY (all ones, never a key, since both halves of
// a key are non-negative) marking a free slot. Most tasks see a handful of
// states and allocate nothing.
#ifndef QUIVE_STRATEGIES_SEEN_STATE_SET_HH
#define QUIVE_STRATEGIES_SEEN_STATE_SET_HH

#include <cstdint>

#include "core/memory/HashMixing.hh"
#include "foundation/Vector.hh"

class SeenStateSet
{
public:
  // Enters a state; true when it was there already.
  bool
  insert(int dagIndex, int stackId)
  {
    std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(dagIndex)) << 32)
                        | static_cast<std::uint32_t>(stackId);
    if (nrKeys < INLINE_KEYS)
      {
        for (int i = 0; i < nrKeys; ++i)
          {
            if (firstKeys[i] == key)
              return true;
          }
        firstKeys[nrKeys++] = key;
        return false;
      }
    if (nrKeys == INLINE_KEYS && slots.empty())
      {
        for (std::uint64_t k : firstKeys)
          {
            if (k == key)
              return true;
          }
        grow();
        for (std::uint64_t k : firstKeys)
          enter(k);
      }
    else if (2 * (nrKeys + 1) > slots.length())
      grow();
    if (!enter(key))
      return true;
    ++nrKeys;
    return false;
  }

private:
  static constexpr int INLINE_KEYS = 4;
  static constexpr std::uint64_t EMPTY = ~static_cast<std::uint64_t>(0);

  // False when the key was in the table already.
  bool
  enter(std::uint64_t key)
  {
    unsigned int mask = slots.length() - 1;
    for (unsigned int i = static_cast<unsigned int>(mixHash64(key)) & mask;; i = (i + 1) & mask)
      {
        if (slots[i] == key)
          return false;
        if (slots[i] == EMPTY)
          {
            slots[i] = key;
            return true;
          }
      }
  }

  void
  grow()
  {
    Vector<std::uint64_t> old;
    old.swap(slots);
    int length = old.length() == 0 ? 16 : 2 * old.length();
    slots.expandTo(length);
    for (std::uint64_t& s : slots)
      s = EMPTY;
    for (std::uint64_t key : old)
      {
        if (key != EMPTY)
          enter(key);
      }
  }

  int nrKeys = 0;
  std::uint64_t firstKeys[INLINE_KEYS];
  Vector<std::uint64_t> slots;
};

#endif
