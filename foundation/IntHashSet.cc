// Insertion, growth and the whole-set operations of IntHashSet.
#include "foundation/IntHashSet.hh"

// Hands each operation to a table template shared through DenseIndexTable, passing the set itself
// as the first argument. The template is a friend, so it can reach the private vectors and hash
// functions. Lookup stays in the header, as findEntry and indexOf.
void
IntHashSet::resize(int minimumSlots)
{
  Table::resize(*this, minimumSlots);
}

void
IntHashSet::rehash()
{
  Table::rehash(*this);
}

int
IntHashSet::insert(int value)
{
  return Table::insert(*this, value);
}

void
IntHashSet::insertAll(const IntHashSet& other)
{
  Table::insertAll(*this, other);
}

void
IntHashSet::subtract(int value)
{
  Table::subtract(*this, value);
}

void
IntHashSet::subtractAll(const IntHashSet& other)
{
  Table::subtractAll(*this, other);
}

void
IntHashSet::intersect(const IntHashSet& other)
{
  Table::intersect(*this, other);
}

bool
IntHashSet::containsAll(const IntHashSet& other) const
{
  return Table::containsAll(*this, other);
}

bool
IntHashSet::disjoint(const IntHashSet& other) const
{
  return Table::disjoint(*this, other);
}
