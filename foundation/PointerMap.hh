// An open-addressing map from one pointer to another, keyed by address.
//
// `table` has a power-of-two number of slots (at least 4); a slot with a null
// key is empty. `count` is the number of keys entered, and the table doubles
// before an insertion would find it half full or more. A key mapped to null
// reads as absent and is dropped when the table next doubles.
#ifndef QUIVE_FOUNDATION_POINTER_MAP_HH
#define QUIVE_FOUNDATION_POINTER_MAP_HH

#include <cstdint>

#include "foundation/Vector.hh"

class PointerMap
{
public:
  struct Pair
  {
    void* key;
    void* value;
  };

  explicit PointerMap(int size);

  // Maps `key` to `value`; answers the value it had before, or null.
  void* setMap(void* key, void* value);
  // The value of `key`, null when it has none.
  void* getMap(void* key) const;
  // Slot of `key`, or the empty slot where it would go.
  int findEntry(void* key) const { return findEntry(table, key); }
  // Doubles the table.
  void resize();
  // Number of slots in the table.
  int slotCount() const { return table.length(); }

private:
  static int findEntry(const Vector<Pair>& table, void* key);

  int count;
  Vector<Pair> table;
};

inline int
PointerMap::findEntry(const Vector<Pair>& table, void* key)
{
  // The low 32 bits of the address, shifted arithmetically.
  int k = static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key)));
  unsigned int mask = table.length() - 1;
  unsigned int slot = ((k >> 3) ^ (k >> 6)) & mask;
  void* stored = table[slot].key;
  if (stored == nullptr || stored == key)
    return slot;
  unsigned int step = ((k >> 3) ^ (k >> 16)) | 1;
  for (;;)
    {
      slot = (slot + step) & mask;
      stored = table[slot].key;
      if (stored == nullptr || stored == key)
        return slot;
    }
}

inline void*
PointerMap::getMap(void* key) const
{
  const Pair& p = table[findEntry(key)];
  return p.key == nullptr ? nullptr : p.value;
}

#endif
