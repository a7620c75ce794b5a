// Insertion, growth and the whole-set operations of PointerSet.
#include "foundation/PointerSet.hh"

#include <cstdint>

PointerSet::~PointerSet() = default;

unsigned int
PointerSet::hash(void* pointer) const
{
  return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(pointer) >> 3);
}

bool
PointerSet::isEqual(void* stored, void* pointer) const
{
  return stored == pointer;
}

void
PointerSet::resize(int minimumSlots)
{
  int n = slots.length() == 0 ? 8 : 2 * slots.length();
  while (n < minimumSlots)
    n *= 2;
  slots.expandTo(n);
  rehash();
}

void
PointerSet::rehash()
{
  for (int& s : slots)
    s = -1;
  unsigned int mask = slots.length() - 1;
  for (int i = entries.length() - 1; i >= 0; --i)
    {
      unsigned int h = entries[i].hashValue;
      unsigned int slot = firstSlot(h) & mask;
      if (slots[slot] != -1)
        {
          unsigned int step = probeStep(h);
          do
            slot = (slot + step) & mask;
          while (slots[slot] != -1);
        }
      slots[slot] = i;
    }
}

int
PointerSet::insert(void* pointer, unsigned int hashValue)
{
  if (entries.length() == 0)
    resize(8);
  int slot = findEntry(pointer, hashValue);
  int index = slots[slot];
  if (index != -1)
    return index;
  index = entries.length();
  entries.append({pointer, hashValue});
  if (2 * (index + 1) > slots.length())
    resize(2 * (index + 1));  // re-enters the new member too
  else
    slots[slot] = index;
  return index;
}

void
PointerSet::insertAll(const PointerSet& other)
{
  int needed = 2 * (entries.length() + other.entries.length());
  if (needed > slots.length())
    resize(needed);
  for (int j = other.entries.length() - 1; j >= 0; --j)
    {
      Pair member = other.entries[j];
      int slot = findEntry(member.pointer, member.hashValue);
      if (slots[slot] == -1)
        {
          slots[slot] = entries.length();
          entries.append(member);
        }
    }
}

void
PointerSet::subtract(void* pointer, unsigned int hashValue)
{
  if (entries.length() == 0)
    return;
  int index = slots[findEntry(pointer, hashValue)];
  if (index == -1)
    return;
  int last = entries.length() - 1;
  entries[index] = entries[last];
  entries.contractTo(last);
  rehash();
}

template<class Keep>
void
PointerSet::compact(Keep keep)
{
  int length = entries.length();
  int kept = 0;
  for (int i = 0; i < length; ++i)
    {
      Pair member = entries[i];
      if (keep(member))
        entries[kept++] = member;
    }
  if (kept < length)
    {
      entries.contractTo(kept);
      rehash();
    }
}

void
PointerSet::subtractAll(const PointerSet& other)
{
  if (entries.length() == 0 || other.entries.length() == 0)
    return;
  compact([&other](const Pair& p) { return other.indexOf(p.pointer, p.hashValue) == -1; });
}

void
PointerSet::intersect(const PointerSet& other)
{
  if (entries.length() == 0)
    return;
  if (other.entries.length() == 0)
    {
      entries.contractTo(0);
      slots.contractTo(0);
      return;
    }
  compact([&other](const Pair& p) { return other.indexOf(p.pointer, p.hashValue) != -1; });
}

bool
PointerSet::containsAll(const PointerSet& other) const
{
  int otherLength = other.entries.length();
  if (otherLength == 0)
    return true;
  if (otherLength > entries.length())
    return false;
  for (int j = otherLength - 1; j >= 0; --j)
    {
      const Pair& member = other.entries[j];
      if (indexOf(member.pointer, member.hashValue) == -1)
        return false;
    }
  return true;
}

bool
PointerSet::disjoint(const PointerSet& other) const
{
  if (entries.length() == 0 || other.entries.length() == 0)
    return true;
  for (int j = other.entries.length() - 1; j >= 0; --j)
    {
      const Pair& member = other.entries[j];
      if (indexOf(member.pointer, member.hashValue) != -1)
        return false;
    }
  return true;
}
