// A trie of positions (paths of argument numbers from the top of a
// pattern), each given a dense index in order of first request. Index 0 is
// the empty path, and every prefix of a path has its index before the path.
#ifndef QUIVE_THEORIES_FREE_FREE_POSITION_TABLE_HH
#define QUIVE_THEORIES_FREE_FREE_POSITION_TABLE_HH

#include "foundation/Vector.hh"

class FreePositionTable
{
public:
  FreePositionTable();

  // The index of the path, registering it (and its prefixes) when new.
  int indexOfPosition(const Vector<int>& position);
  // The index of the path less its last entry; -1 for the empty path.
  int parentIndex(int index) const;
  const Vector<int>& getPosition(int index) const { return positions[index].position; }
  int getNrPositions() const { return positions.length(); }

private:
  struct Pair
  {
    Vector<int> position;
    // For each argument number, the index of the extended path; -1 where
    // none is registered yet.
    Vector<int> extensions;
  };

  Vector<Pair> positions;
};

#endif
