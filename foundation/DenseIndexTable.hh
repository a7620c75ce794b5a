// The insertion, growth and whole-set operations that IntHashSet and
// PointerSet share: both keep their members in index order in a Vector and,
// beside it, an open-addressed table of indices into it.
//
// The table (`slots`) has 0 or a power of two (at least 8) slots, -1 marking
// an empty one, and is never more than half full after an insertion.
// Indices are stable while members are only added; removal moves or
// compacts members and renumbers them.
//
// Set is the set class, of which this template is a friend. It provides
// members() (its Vector<Member>), slots, findEntry and indexOf of a Member,
// firstSlot and probeStep of a Member, with which rehashing re-enters the
// members without comparing them, and resize and rehash as members of its
// own.
#ifndef QUIVE_FOUNDATION_DENSE_INDEX_TABLE_HH
#define QUIVE_FOUNDATION_DENSE_INDEX_TABLE_HH

#include "foundation/Vector.hh"

template<class Set, class Member>
struct DenseIndexTable
{
  // Growth and rehashing stay out of line, off the probing paths.
  [[gnu::noinline]] static void
  resize(Set& set, int minimumSlots)
  {
    Vector<int>& slots = set.slots;
    int n = slots.length() == 0 ? 8 : 2 * slots.length();
    while (n < minimumSlots)
      n *= 2;
    slots.expandTo(n);
    set.rehash();
  }

  [[gnu::noinline]] static void
  rehash(Set& set)
  {
    Vector<int>& slots = set.slots;
    const Vector<Member>& members = set.members();
    for (int& s : slots)
      s = -1;
    unsigned int mask = slots.length() - 1;
    for (int i = members.length() - 1; i >= 0; --i)
      {
        unsigned int slot = Set::firstSlot(members[i]) & mask;
        if (slots[slot] != -1)
          {
            unsigned int step = Set::probeStep(members[i]);
            do
              slot = (slot + step) & mask;
            while (slots[slot] != -1);
          }
        slots[slot] = i;
      }
  }

  static int
  insert(Set& set, const Member& member)
  {
    Vector<Member>& members = set.members();
    Vector<int>& slots = set.slots;
    if (members.length() == 0)
      set.resize(8);
    int slot = set.findEntry(member);
    int index = slots[slot];
    if (index != -1)
      return index;
    index = members.length();
    members.append(member);
    if (2 * (index + 1) > slots.length())
      set.resize(2 * (index + 1));  // re-enters the new member too
    else
      slots[slot] = index;
    return index;
  }

  static void
  insertAll(Set& set, const Set& other)
  {
    Vector<Member>& members = set.members();
    const Vector<Member>& others = other.members();
    int needed = 2 * (members.length() + others.length());
    if (needed > set.slots.length())
      set.resize(needed);
    for (int j = others.length() - 1; j >= 0; --j)
      {
        Member m = others[j];
        int slot = set.findEntry(m);
        if (set.slots[slot] == -1)
          {
            set.slots[slot] = members.length();
            members.append(m);
          }
      }
  }

  // The last member moves into the hole.
  static void
  subtract(Set& set, const Member& member)
  {
    Vector<Member>& members = set.members();
    if (members.length() == 0)
      return;
    int index = set.slots[set.findEntry(member)];
    if (index == -1)
      return;
    int last = members.length() - 1;
    members[index] = members[last];
    members.contractTo(last);
    set.rehash();
  }

  static void
  subtractAll(Set& set, const Set& other)
  {
    if (set.members().length() == 0 || other.members().length() == 0)
      return;
    compact(set, [&other](const Member& m) { return other.indexOf(m) == -1; });
  }

  static void
  intersect(Set& set, const Set& other)
  {
    if (set.members().length() == 0)
      return;
    if (other.members().length() == 0)
      {
        set.members().contractTo(0);
        set.slots.contractTo(0);
        return;
      }
    compact(set, [&other](const Member& m) { return other.indexOf(m) != -1; });
  }

  static bool
  containsAll(const Set& set, const Set& other)
  {
    const Vector<Member>& others = other.members();
    int otherLength = others.length();
    if (otherLength == 0)
      return true;
    if (otherLength > set.members().length())
      return false;
    for (int j = otherLength - 1; j >= 0; --j)
      {
        if (set.indexOf(others[j]) == -1)
          return false;
      }
    return true;
  }

  static bool
  disjoint(const Set& set, const Set& other)
  {
    const Vector<Member>& others = other.members();
    if (set.members().length() == 0 || others.length() == 0)
      return true;
    for (int j = others.length() - 1; j >= 0; --j)
      {
        if (set.indexOf(others[j]) != -1)
          return false;
      }
    return true;
  }

  // Keeps the members for which `keep` holds, in order; rehashes if any went.
  template<class Keep>
  static void
  compact(Set& set, Keep keep)
  {
    Vector<Member>& members = set.members();
    int length = members.length();
    int kept = 0;
    for (int i = 0; i < length; ++i)
      {
        Member m = members[i];
        if (keep(m))
          members[kept++] = m;
      }
    if (kept < length)
      {
        members.contractTo(kept);
        set.rehash();
      }
  }
};

#endif
