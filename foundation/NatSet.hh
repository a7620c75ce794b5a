// Sets of small natural numbers.
//
// Elements 0 to 63 are the bits of `firstWord`; element e >= 64 is bit e % 64
// of `extraWords[e / 64 - 1]`. `extraWords` never ends in a zero word, so each
// set has exactly one representation: equality and the total order compare
// representations directly (checked builds assert it after every change).
// Elements are never negative. Sets of elements below 64 never allocate.
#ifndef QUIVE_FOUNDATION_NAT_SET_HH
#define QUIVE_FOUNDATION_NAT_SET_HH

#include <cstddef>
#include <iosfwd>
#include <iterator>

#include "foundation/Assert.hh"
#include "foundation/Vector.hh"

class NatSet
{
public:
  typedef unsigned long Word;
  static constexpr int wordBits = 64;
  static_assert(sizeof(Word) * 8 == wordBits, "NatSet words are 64 bits");

  class const_iterator;
  typedef const_iterator iterator;

  NatSet() : firstWord(0) {}

  void makeEmpty();
  bool empty() const { return firstWord == 0 && extraWords.length() == 0; }
  bool contains(int i) const;
  void insert(int i);
  void subtract(int i);
  void insertAll(const NatSet& other);
  void subtractAll(const NatSet& other);
  void intersect(const NatSet& other);
  bool containsAll(const NatSet& other) const;
  bool disjoint(const NatSet& other) const;
  int size() const;
  int min() const;
  int max() const;
  // Smallest element held in extra words k, k + 1, ...; -1 when none.
  int firstElementFromWord(int k) const;

  bool operator==(const NatSet& other) const;
  // A strict total order for ordered containers; not the subset order.
  bool operator<(const NatSet& other) const;

  const_iterator begin() const;
  const_iterator end() const;

  // Word helpers; bottomBit and topBit need a non-zero word.
  static int bottomBit(Word w) { return __builtin_ctzl(w); }
  static int topBit(Word w) { return wordBits - 1 - __builtin_clzl(w); }
  static int countBits(Word w) { return __builtin_popcountl(w); }

private:
  static constexpr Word one = 1;

  bool containsLarge(int i) const;
  // The unique representation: no trailing zero extra word.
  bool inNormalForm() const { return extraWords.empty() || extraWords[extraWords.length() - 1] != 0; }
  // The element after `e`, or -1 when `e` is the largest.
  int nextElement(int e) const;

  Word firstWord;
  Vector<Word> extraWords;
};

// Ascending iteration; the end is element -1 of the same set.
class NatSet::const_iterator
{
public:
  typedef std::forward_iterator_tag iterator_category;
  typedef int value_type;
  typedef std::ptrdiff_t difference_type;
  typedef const int* pointer;
  typedef int reference;

  const_iterator() : natSet(nullptr), element(-1) {}

  int operator*() const { return element; }
  const_iterator&
  operator++()
  {
    element = natSet->nextElement(element);
    return *this;
  }
  const_iterator
  operator++(int)
  {
    const_iterator previous = *this;
    ++*this;
    return previous;
  }
  bool operator==(const const_iterator& other) const
  {
    return element == other.element && natSet == other.natSet;
  }

private:
  friend class NatSet;

  const_iterator(const NatSet* natSet, int element) : natSet(natSet), element(element) {}

  const NatSet* natSet;
  int element;
};

std::ostream& operator<<(std::ostream& s, const NatSet& natSet);

inline void
NatSet::makeEmpty()
{
  firstWord = 0;
  extraWords.contractTo(0);
}

inline bool
NatSet::contains(int i) const
{
  QUIVE_ASSERT(i >= 0);
  if (i < wordBits)
    return (firstWord & (one << i)) != 0;
  return containsLarge(i);
}

inline bool
NatSet::containsLarge(int i) const
{
  int w = i / wordBits;
  if (w > extraWords.length())
    return false;
  return (extraWords[w - 1] & (one << (i % wordBits))) != 0;
}

inline void
NatSet::insert(int i)
{
  QUIVE_ASSERT(i >= 0);
  if (i < wordBits)
    {
      firstWord |= one << i;
      return;
    }
  int w = i / wordBits;
  if (w > extraWords.length())
    extraWords.expandTo(w);
  extraWords[w - 1] |= one << (i % wordBits);
}

inline int
NatSet::min() const
{
  return firstWord != 0 ? bottomBit(firstWord) : firstElementFromWord(0);
}

inline int
NatSet::nextElement(int e) const
{
  int w = e / wordBits;
  int bit = e % wordBits;
  if (bit < wordBits - 1)
    {
      Word word = w == 0 ? firstWord : extraWords[w - 1];
      Word above = word & (~Word(0) << (bit + 1));
      if (above != 0)
        return w * wordBits + bottomBit(above);
    }
  return firstElementFromWord(w);
}

inline NatSet::const_iterator
NatSet::begin() const
{
  return const_iterator(this, min());
}

inline NatSet::const_iterator
NatSet::end() const
{
  return const_iterator(this, -1);
}

#endif
