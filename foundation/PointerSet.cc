// Insertion, growth and the whole-set operations of PointerSet.
#include "foundation/PointerSet.hh"

#include <cstdint>

PointerSet::~PointerSet() = default;

unsigned int
PointerSet::hash(void* pointer) const
{
  // Address 0x1008 gives 0x201, because the bits dropped by the shift are the same for pointers
  // aligned to 8 bytes.
  return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(pointer) >> 3);
}

bool
PointerSet::isEqual(void* stored, void* pointer) const
{
  // findEntry calls this only after the two hash values match, so an override that treats
  // different pointers as equal needs a hash that agrees for them.
  return stored == pointer;
}

void
PointerSet::resize(int minimumSlots)
{
  Table::resize(*this, minimumSlots);
}

void
PointerSet::rehash()
{
  Table::rehash(*this);
}

int
PointerSet::insert(void* pointer, unsigned int hashValue)
{
  // The hash is stored beside the pointer, so later lookups of this member must pass the same
  // value.
  return Table::insert(*this, {pointer, hashValue});
}

void
PointerSet::insertAll(const PointerSet& other)
{
  Table::insertAll(*this, other);
}

void
PointerSet::subtract(void* pointer, unsigned int hashValue)
{
  Table::subtract(*this, {pointer, hashValue});
}

void
PointerSet::subtractAll(const PointerSet& other)
{
  Table::subtractAll(*this, other);
}

void
PointerSet::intersect(const PointerSet& other)
{
  Table::intersect(*this, other);
}

bool
PointerSet::containsAll(const PointerSet& other) const
{
  return Table::containsAll(*this, other);
}

bool
PointerSet::disjoint(const PointerSet& other) const
{
  return Table::disjoint(*this, other);
}
