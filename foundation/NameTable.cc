// Encoding and growth of NameTable.
#include "foundation/NameTable.hh"

#include <cstring>

// Interns strings by double hashing. encode() probes from a name's first slot until it meets an
// equal string or an empty slot, and a miss appends an owned copy whose index becomes the code.
// The step is odd and the slot count a power of two, so a probe can reach every slot and ends at
// an empty one.
NameTable::NameTable(int size)
{
  int p = 2;
  while (p < size)
    p *= 2;
  slots.expandTo(2 * p);
  for (int& s : slots)
    s = -1;
}

NameTable::~NameTable()
{
  for (char* s : strings)
    delete[] s;
}

int
NameTable::encode(const char* name)
{
  unsigned int mask = slots.length() - 1;
  unsigned int slot = firstSlot(name) & mask;
  int code = slots[slot];
  if (code != -1)
    {
      if (std::strcmp(strings[code], name) == 0)
        return code;
      unsigned int step = probeStep(name);  // only needed after a collision
      for (;;)
        {
          slot = (slot + step) & mask;
          code = slots[slot];
          if (code == -1)
            break;
          if (std::strcmp(strings[code], name) == 0)
            return code;
        }
    }
  code = strings.length();
  std::size_t length = std::strlen(name);
  char* copy = new char[length + 1];
  std::memcpy(copy, name, length + 1);
  strings.append(copy);
  // The new string is already in strings, so rehash() places it too. With 16 slots, code 7 still
  // fits (16 > 16 fails) and code 8 doubles the table.
  if (2 * code + 2 > slots.length())
    rehash();
  else
    slots[slot] = code;
  return code;
}

void
NameTable::rehash()
{
  int n = 2 * slots.length();
  slots.expandTo(n);
  for (int& s : slots)
    s = -1;
  unsigned int mask = n - 1;
  int nrStrings = strings.length();
  for (int code = 0; code < nrStrings; ++code)
    {
      const char* name = strings[code];
      unsigned int slot = firstSlot(name) & mask;
      if (slots[slot] != -1)
        {
          unsigned int step = probeStep(name);
          do
            slot = (slot + step) & mask;
          while (slots[slot] != -1);
        }
      slots[slot] = code;
    }
}
