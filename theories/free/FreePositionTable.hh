// A trie of positions (paths of argument numbers from the top of a
// pattern), each given a dense index in order of first request. Index 0 is
// the empty path, and every prefix of a path has its index before the path.
// A position is kept as its parent's index and its last argument number, so
// that the table of a pattern n levels deep takes space linear in n.
#ifndef QUIVE_THEORIES_FREE_FREE_POSITION_TABLE_HH
#define QUIVE_THEORIES_FREE_FREE_POSITION_TABLE_HH

#include "foundation/Vector.hh"

class FreePositionTable
{
public:
  FreePositionTable();

  // The index of the path, registering it (and its prefixes) when new.
  int indexOfPosition(const Vector<int>& position);
  // The index of the path `index` extended by argNr, registered when new.
  int childIndex(int index, int argNr);
  // The index of the path less its last entry; -1 for the empty path.
  int parentIndex(int index) const { return positions[index].parent; }
  // The last entry of a non-empty path.
  int lastArgument(int index) const { return positions[index].argNr; }
  // The whole path, built on request.
  Vector<int> getPosition(int index) const;
  int getNrPositions() const { return positions.length(); }

private:
  struct Pair
  {
    int parent;  // -1 for the empty path
    int argNr;   // -1 for the empty path
    int depth;
    // For each argument number, the index of the extended path; -1 where
    // none is registered yet.
    Vector<int> extensions;
  };

  Vector<Pair> positions;
};

#endif
