// Construction, insertion and growth of PointerMap.
#include "foundation/PointerMap.hh"

PointerMap::PointerMap(int size)
  : count(0)
{
  int p = 2;
  while (p < size)
    p *= 2;
  table.expandTo(2 * p);  // value-initialised: every slot {null, null}
}

void*
PointerMap::setMap(void* key, void* value)
{
  if (2 * count >= table.length())
    resize();
  Pair& p = table[findEntry(key)];
  if (p.key != nullptr)
    {
      void* previous = p.value;
      p.value = value;
      return previous;
    }
  p.key = key;
  ++count;
  p.value = value;
  return nullptr;
}

void
PointerMap::resize()
{
  Vector<Pair> bigger(2 * table.length());
  for (const Pair& p : table)
    {
      if (p.key != nullptr && p.value != nullptr)
        bigger[findEntry(bigger, p.key)] = p;
    }
  table.swap(bigger);  // the old table goes with `bigger`
}
