// A hashed set of pointers in which each member has a dense index.
//
// `entries` holds the members in index order, each beside its hash value;
// `slots` is an open-addressed table of indices into `entries`, -1 marking an
// empty slot, with 0 or a power of two (at least 8) slots, never more than
// half of them in use after an insertion. Indices are stable while members
// are only added; removal moves or compacts members and renumbers them.
//
// What "equal" means is up to subclasses, which override hash and isEqual to
// compare structurally; the base compares addresses. Callers pass the hash
// value in, and stored hash values are compared before isEqual is called.
#ifndef QUIVE_FOUNDATION_POINTER_SET_HH
#define QUIVE_FOUNDATION_POINTER_SET_HH

#include "foundation/DenseIndexTable.hh"
#include "foundation/Vector.hh"

class PointerSet
{
public:
  struct Pair
  {
    void* pointer;
    unsigned int hashValue;
  };

  PointerSet() = default;
  virtual ~PointerSet();

  // The hash that callers of a plain set pass in: the address without its
  // low three bits, truncated to 32 bits.
  virtual unsigned int hash(void* pointer) const;

  int insert(void* pointer, unsigned int hashValue);
  // Index of the member equal to `pointer`, -1 when there is none.
  int indexOf(void* pointer, unsigned int hashValue) const;
  void insertAll(const PointerSet& other);
  void subtract(void* pointer, unsigned int hashValue);
  void subtractAll(const PointerSet& other);
  void intersect(const PointerSet& other);
  bool containsAll(const PointerSet& other) const;
  bool disjoint(const PointerSet& other) const;

  int size() const { return entries.length(); }
  void* member(int index) const { return entries[index].pointer; }

  // Slot holding the member equal to `pointer`, or the empty slot where it
  // would go. The table must have slots.
  int findEntry(void* pointer, unsigned int hashValue) const;
  // Grows the table to at least `minimumSlots` slots, at least doubling it.
  void resize(int minimumSlots);
  void rehash();
  // Number of slots in the hash table.
  int slotCount() const { return slots.length(); }

protected:
  // Whether the stored member `stored` is equal to the probe `pointer`.
  virtual bool isEqual(void* stored, void* pointer) const;

private:
  using Table = DenseIndexTable<PointerSet, Pair>;
  friend Table;

  static unsigned int firstSlot(unsigned int h) { return h ^ (h >> 2); }
  static unsigned int probeStep(unsigned int h) { return (h ^ (h >> 16)) | 1; }
  static unsigned int firstSlot(const Pair& p) { return firstSlot(p.hashValue); }
  static unsigned int probeStep(const Pair& p) { return probeStep(p.hashValue); }

  Vector<Pair>& members() { return entries; }
  const Vector<Pair>& members() const { return entries; }
  int findEntry(const Pair& p) const { return findEntry(p.pointer, p.hashValue); }
  int indexOf(const Pair& p) const { return indexOf(p.pointer, p.hashValue); }

  Vector<Pair> entries;
  Vector<int> slots;
};

inline int
PointerSet::findEntry(void* pointer, unsigned int hashValue) const
{
  unsigned int mask = slots.length() - 1;
  unsigned int slot = firstSlot(hashValue) & mask;
  int index = slots[slot];
  if (index == -1 || (entries[index].hashValue == hashValue && isEqual(entries[index].pointer, pointer)))
    return slot;
  unsigned int step = probeStep(hashValue);
  for (;;)
    {
      slot = (slot + step) & mask;
      index = slots[slot];
      if (index == -1 || (entries[index].hashValue == hashValue && isEqual(entries[index].pointer, pointer)))
        return slot;
    }
}

inline int
PointerSet::indexOf(void* pointer, unsigned int hashValue) const
{
  if (entries.length() == 0)
    return -1;
  return slots[findEntry(pointer, hashValue)];
}

#endif
