// Whole-set operations on NatSet. Every operation that can clear the top
// extra word trims trailing zero words so that the representation stays
// unique.
#include "foundation/NatSet.hh"

#include <ostream>

// Combines and compares sets a word at a time. Removal can leave zero words at the top of
// extraWords, so these operations look for the highest word that is still non-zero and cut the
// vector there. The length of extraWords thus bounds the largest element, which lets max(),
// equality and the ordering use it without scanning for zero words.
void
NatSet::subtract(int i)
{
  QUIVE_ASSERT(i >= 0);
  if (i < wordBits)
    {
      firstWord &= ~(one << i);
      return;
    }
  int w = i / wordBits;
  int length = extraWords.length();
  if (w > length)
    return;
  extraWords[w - 1] &= ~(one << (i % wordBits));
  // Only clearing a bit in the last word can break the normal form. Removing 130 from {3, 130}
  // empties word 1; word 0 is zero as well, so top ends at -1 and no extra words remain.
  if (w == length)
    {
      int top = w - 1;
      while (top >= 0 && extraWords[top] == 0)
        --top;
      extraWords.contractTo(top + 1);
    }
  QUIVE_ASSERT(inNormalForm());
}

void
NatSet::insertAll(const NatSet& other)
{
  firstWord |= other.firstWord;
  int length = extraWords.length();
  int otherLength = other.extraWords.length();
  if (otherLength > length)
    {
      extraWords.expandTo(otherLength);
      for (int k = length; k < otherLength; ++k)
        extraWords[k] = other.extraWords[k];
    }
  // The old length is used here, since words past it were copied whole above. The top word stays
  // non-zero because it comes from a set in normal form or only gains bits.
  int common = length < otherLength ? length : otherLength;
  for (int k = 0; k < common; ++k)
    extraWords[k] |= other.extraWords[k];
  QUIVE_ASSERT(inNormalForm());
}

void
NatSet::subtractAll(const NatSet& other)
{
  firstWord &= ~other.firstWord;
  int length = extraWords.length();
  int otherLength = other.extraWords.length();
  if (length > otherLength)
    {
      // The top word is beyond other's reach, so it stays non-zero.
      for (int k = 0; k < otherLength; ++k)
        extraWords[k] &= ~other.extraWords[k];
      QUIVE_ASSERT(inNormalForm());
      return;
    }
  int k = length - 1;
  // Runs from the top down and stops at the first word that survives, which becomes the new last
  // word. If none does, k ends at -1 and the vector is emptied.
  for (; k >= 0; --k)
    {
      extraWords[k] &= ~other.extraWords[k];
      if (extraWords[k] != 0)
        break;
    }
  extraWords.contractTo(k + 1);
  // Word k is already done, so the lower words start one below it. They may become zero freely, as
  // a non-zero word stays above them.
  for (--k; k >= 0; --k)
    extraWords[k] &= ~other.extraWords[k];
  QUIVE_ASSERT(inNormalForm());
}

void
NatSet::intersect(const NatSet& other)
{
  firstWord &= other.firstWord;
  int length = extraWords.length();
  int otherLength = other.extraWords.length();
  // Words that only one set has would intersect to zero, so the search for the new top starts at
  // the last common word.
  int k = (length < otherLength ? length : otherLength) - 1;
  for (; k >= 0; --k)
    {
      extraWords[k] &= other.extraWords[k];
      if (extraWords[k] != 0)
        break;
    }
  extraWords.contractTo(k + 1);
  for (--k; k >= 0; --k)
    extraWords[k] &= other.extraWords[k];
  QUIVE_ASSERT(inNormalForm());
}

bool
NatSet::containsAll(const NatSet& other) const
{
  if ((other.firstWord & ~firstWord) != 0)
    return false;
  int otherLength = other.extraWords.length();
  if (otherLength > extraWords.length())
    return false;  // other's top word is non-zero and has nothing to match here
  for (int k = 0; k < otherLength; ++k)
    {
      if ((other.extraWords[k] & ~extraWords[k]) != 0)
        return false;
    }
  return true;
}

bool
NatSet::disjoint(const NatSet& other) const
{
  if ((firstWord & other.firstWord) != 0)
    return false;
  int length = extraWords.length();
  int otherLength = other.extraWords.length();
  int common = length < otherLength ? length : otherLength;
  for (int k = 0; k < common; ++k)
    {
      if ((extraWords[k] & other.extraWords[k]) != 0)
        return false;
    }
  return true;
}

int
NatSet::size() const
{
  int count = countBits(firstWord);
  for (Word w : extraWords)
    count += countBits(w);
  return count;
}

int
NatSet::max() const
{
  int length = extraWords.length();
  // Extra word length - 1 starts at element 64 * length: for {70} this gives 64 * 1 + 6.
  if (length > 0)
    return wordBits * length + topBit(extraWords[length - 1]);
  return firstWord != 0 ? topBit(firstWord) : -1;
}

// nextElement() passes the word number of its element, which as an extra word index already means
// the following word.
int
NatSet::firstElementFromWord(int k) const
{
  int length = extraWords.length();
  for (int j = k; j < length; ++j)
    {
      Word w = extraWords[j];
      if (w != 0)
        return wordBits * (j + 1) + bottomBit(w);
    }
  return -1;
}

bool
NatSet::operator==(const NatSet& other) const
{
  QUIVE_ASSERT(inNormalForm() && other.inNormalForm());
  if (firstWord != other.firstWord)
    return false;
  int length = extraWords.length();
  if (length != other.extraWords.length())
    return false;
  for (int k = 0; k < length; ++k)
    {
      if (extraWords[k] != other.extraWords[k])
        return false;
    }
  return true;
}

bool
NatSet::operator<(const NatSet& other) const
{
  int length = extraWords.length();
  int otherLength = other.extraWords.length();
  // A longer set has the larger maximum, but among equal lengths the lowest word decides first, so
  // {0, 65} sorts before {5, 64}.
  if (length != otherLength)
    return length < otherLength;
  if (firstWord != other.firstWord)
    return firstWord < other.firstWord;
  for (int k = 0; k < length; ++k)
    {
      if (extraWords[k] != other.extraWords[k])
        return extraWords[k] < other.extraWords[k];
    }
  return false;
}

std::ostream&
operator<<(std::ostream& s, const NatSet& natSet)
{
  s << '{';
  const char* separator = "";
  for (int e : natSet)
    {
      s << separator << e;
      separator = ", ";
    }
  return s << '}';
}
