// A set of values that gives each distinct value a permanent dense index,
// 0, 1, 2, ... in order of first insertion. Values are never removed, so an
// index, once handed out, always names the same value.
//
// `valueToIndex` orders the values (by T's less-than) and records each one's
// index; `indexToValue` holds, at each index, the value's position in that
// map.
#ifndef QUIVE_FOUNDATION_INDEXED_SET_HH
#define QUIVE_FOUNDATION_INDEXED_SET_HH

#include <map>

#include "foundation/Vector.hh"

template<class T>
class IndexedSet
{
public:
  IndexedSet() = default;
  IndexedSet(const IndexedSet& original) { copyFrom(original); }
  IndexedSet&
  operator=(const IndexedSet& original)
  {
    if (this != &original)
      {
        valueToIndex.clear();
        indexToValue.contractTo(0);
        copyFrom(original);
      }
    return *this;
  }

  // The value's index: the existing one, or the next one for a new value.
  int
  insert(const T& value)
  {
    int next = indexToValue.length();
    auto [position, inserted] = valueToIndex.insert(typename ValueMap::value_type(value, next));
    if (inserted)
      indexToValue.append(position);
    return position->second;
  }

  int size() const { return indexToValue.length(); }
  const T& value(int index) const { return indexToValue[index]->first; }

private:
  typedef std::map<T, int> ValueMap;

  // Positions name entries of our own map, so a copy rebuilds them.
  void
  copyFrom(const IndexedSet& original)
  {
    valueToIndex = original.valueToIndex;
    indexToValue.expandTo(original.indexToValue.length());
    for (auto position = valueToIndex.begin(); position != valueToIndex.end(); ++position)
      indexToValue[position->second] = position;
  }

  ValueMap valueToIndex;
  Vector<typename ValueMap::const_iterator> indexToValue;
};

#endif
