// The interning table for zero-terminated strings.
//
// Each distinct string gets a code, 0, 1, 2, ... in order of first encoding,
// and the table keeps its own copy of it in `strings`. `slots` is an
// open-addressed table of codes, -1 marking an empty slot, with a
// power-of-two number of slots, never more than half of them in use. Codes
// never change and strings are never removed.
#ifndef QUIVE_FOUNDATION_NAME_TABLE_HH
#define QUIVE_FOUNDATION_NAME_TABLE_HH

#include "foundation/Vector.hh"

class NameTable
{
public:
  // Room for about `size` strings before the table first grows.
  explicit NameTable(int size);
  ~NameTable();
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;

  // The code of `name`, adding a copy of it when it is new.
  int encode(const char* name);
  // The string with code `code`.
  const char* name(int code) const { return strings[code]; }
  // Number of codes handed out.
  int size() const { return strings.length(); }
  // Number of slots in the hash table.
  int slotCount() const { return slots.length(); }

private:
  // Hashes over the characters taken as signed bytes, with 32-bit
  // wrap-around arithmetic.
  static unsigned int
  firstSlot(const char* name)
  {
    unsigned int h = 0;
    for (const char* p = name; *p != '\0'; ++p)
      h = 3 * h + static_cast<unsigned int>(static_cast<signed char>(*p));
    return h;
  }
  static unsigned int
  probeStep(const char* name)
  {
    unsigned int f = 0;
    for (const char* p = name; *p != '\0'; ++p)
      f = (5 * f) ^ static_cast<unsigned int>(static_cast<signed char>(*p));
    return f | 1;
  }

  void rehash();

  Vector<char*> strings;
  Vector<int> slots;
};

#endif
