// A hashed set of ints in which each member has a dense index.
//
// `values` holds the members in index order; `slots` is an open-addressed
// table of indices into `values`, -1 marking an empty slot, with 0 or a power
// of two (at least 8) slots, never more than half of them in use after an
// insertion. Indices are stable while members are only added; removal moves
// or compacts members and renumbers them.
#ifndef QUIVE_FOUNDATION_INT_HASH_SET_HH
#define QUIVE_FOUNDATION_INT_HASH_SET_HH

#include "foundation/DenseIndexTable.hh"
#include "foundation/Vector.hh"

class IntHashSet
{
public:
  IntHashSet() = default;

  int insert(int value);
  // Index of `value`, -1 when it is not a member.
  int indexOf(int value) const;
  void insertAll(const IntHashSet& other);
  void subtract(int value);
  void subtractAll(const IntHashSet& other);
  void intersect(const IntHashSet& other);
  bool containsAll(const IntHashSet& other) const;
  bool disjoint(const IntHashSet& other) const;

  int size() const { return values.length(); }
  int member(int index) const { return values[index]; }

  // Slot holding `value`'s index, or the empty slot where it would go. The
  // table must have slots.
  int findEntry(int value) const;
  // Grows the table to at least `minimumSlots` slots, at least doubling it.
  void resize(int minimumSlots);
  void rehash();
  // Number of slots in the hash table.
  int slotCount() const { return slots.length(); }

private:
  using Table = DenseIndexTable<IntHashSet, int>;
  friend Table;

  // Arithmetic shifts of the signed value.
  static unsigned int firstSlot(int v) { return v ^ (v >> 4); }
  static unsigned int probeStep(int v) { return (v ^ (v >> 8)) | 1; }

  Vector<int>& members() { return values; }
  const Vector<int>& members() const { return values; }

  Vector<int> values;
  Vector<int> slots;
};

inline int
IntHashSet::findEntry(int value) const
{
  unsigned int mask = slots.length() - 1;
  unsigned int slot = firstSlot(value) & mask;
  int index = slots[slot];
  if (index == -1 || values[index] == value)
    return slot;
  unsigned int step = probeStep(value);
  for (;;)
    {
      slot = (slot + step) & mask;
      index = slots[slot];
      if (index == -1 || values[index] == value)
        return slot;
    }
}

inline int
IntHashSet::indexOf(int value) const
{
  if (values.length() == 0)
    return -1;
  return slots[findEntry(value)];
}

#endif
