// Insertion, growth and the whole-set operations of IntHashSet.
#include "foundation/IntHashSet.hh"

void
IntHashSet::resize(int minimumSlots)
{
  int n = slots.length() == 0 ? 8 : 2 * slots.length();
  while (n < minimumSlots)
    n *= 2;
  slots.expandTo(n);
  rehash();
}

void
IntHashSet::rehash()
{
  for (int& s : slots)
    s = -1;
  unsigned int mask = slots.length() - 1;
  for (int i = values.length() - 1; i >= 0; --i)
    {
      int v = values[i];
      unsigned int slot = firstSlot(v) & mask;
      if (slots[slot] != -1)
        {
          unsigned int step = probeStep(v);
          do
            slot = (slot + step) & mask;
          while (slots[slot] != -1);
        }
      slots[slot] = i;
    }
}

int
IntHashSet::insert(int value)
{
  if (values.length() == 0)
    resize(8);
  int slot = findEntry(value);
  int index = slots[slot];
  if (index != -1)
    return index;
  index = values.length();
  values.append(value);
  if (2 * (index + 1) > slots.length())
    resize(2 * (index + 1));  // re-enters the new member too
  else
    slots[slot] = index;
  return index;
}

void
IntHashSet::insertAll(const IntHashSet& other)
{
  int needed = 2 * (values.length() + other.values.length());
  if (needed > slots.length())
    resize(needed);
  for (int j = other.values.length() - 1; j >= 0; --j)
    {
      int v = other.values[j];
      int slot = findEntry(v);
      if (slots[slot] == -1)
        {
          slots[slot] = values.length();
          values.append(v);
        }
    }
}

void
IntHashSet::subtract(int value)
{
  if (values.length() == 0)
    return;
  int index = slots[findEntry(value)];
  if (index == -1)
    return;
  int last = values.length() - 1;
  values[index] = values[last];
  values.contractTo(last);
  rehash();
}

template<class Keep>
void
IntHashSet::compact(Keep keep)
{
  int length = values.length();
  int kept = 0;
  for (int i = 0; i < length; ++i)
    {
      int v = values[i];
      if (keep(v))
        values[kept++] = v;
    }
  if (kept < length)
    {
      values.contractTo(kept);
      rehash();
    }
}

void
IntHashSet::subtractAll(const IntHashSet& other)
{
  if (values.length() == 0 || other.values.length() == 0)
    return;
  compact([&other](int v) { return other.indexOf(v) == -1; });
}

void
IntHashSet::intersect(const IntHashSet& other)
{
  if (values.length() == 0)
    return;
  if (other.values.length() == 0)
    {
      values.contractTo(0);
      slots.contractTo(0);
      return;
    }
  compact([&other](int v) { return other.indexOf(v) != -1; });
}

bool
IntHashSet::containsAll(const IntHashSet& other) const
{
  int otherLength = other.values.length();
  if (otherLength == 0)
    return true;
  if (otherLength > values.length())
    return false;
  for (int j = otherLength - 1; j >= 0; --j)
    {
      if (indexOf(other.values[j]) == -1)
        return false;
    }
  return true;
}

bool
IntHashSet::disjoint(const IntHashSet& other) const
{
  if (values.length() == 0 || other.values.length() == 0)
    return true;
  for (int j = other.values.length() - 1; j >= 0; --j)
    {
      if (indexOf(other.values[j]) != -1)
        return false;
    }
  return true;
}
