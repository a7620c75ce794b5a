// Disjoint sets over 0..k-1 with path compression and union by rank.
//
// Every element points to its parent; a representative is its own parent.
// A representative's rank bounds the height of the tree below it. On equal
// ranks a union makes the second argument's representative the root, so
// the representatives depend only on the order of the calls.
#ifndef QUIVE_FOUNDATION_UNION_FIND_HH
#define QUIVE_FOUNDATION_UNION_FIND_HH

#include "foundation/Vector.hh"

class UnionFind
{
public:
  struct Element
  {
    int parent;
    int rank;
  };

  // Appends a new singleton set; answers its element, 0, 1, 2, ... in
  // order of creation.
  int makeSet();
  int findRep(int i);
  void formUnion(int i, int j);

private:
  Vector<Element> elements;
};

#endif
