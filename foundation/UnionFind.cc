// Disjoint-set forest operations.
#include "foundation/UnionFind.hh"

int
UnionFind::makeSet()
{
  int index = elements.length();
  elements.append(Element{index, 0});
  return index;
}

int
UnionFind::findRep(int i)
{
  int root = i;
  while (elements[root].parent != root)
    root = elements[root].parent;
  while (i != root)
    {
      int next = elements[i].parent;
      elements[i].parent = root;
      i = next;
    }
  return root;
}

void
UnionFind::formUnion(int i, int j)
{
  int ri = findRep(i);
  int rj = findRep(j);
  // Within one set this leaves the partition as it is but may raise the
  // rank, which later unions see.
  if (elements[rj].rank < elements[ri].rank)
    elements[rj].parent = ri;
  else
    {
      if (elements[ri].rank == elements[rj].rank)
        ++elements[rj].rank;
      elements[ri].parent = rj;
    }
}
