// The trie of positions.
#include "theories/free/FreePositionTable.hh"

FreePositionTable::FreePositionTable()
  : positions(1)
{
  positions[0].parent = -1;
  positions[0].argNr = -1;
  positions[0].depth = 0;
}

int
FreePositionTable::childIndex(int index, int argNr)
{
  Vector<int>& extensions = positions[index].extensions;
  int nrExtensions = extensions.length();
  if (argNr >= nrExtensions)
    {
      extensions.expandTo(argNr + 1);
      // Entries skipped over must also read -1, or a later lookup would take them for registered
      // children.
      for (int j = nrExtensions; j <= argNr; ++j)
        extensions[j] = -1;
    }
  int next = extensions[argNr];
  if (next == -1)
    {
      next = positions.length();
      int depth = positions[index].depth + 1;
      // Growing the table may move its records, so `extensions` must not be used from here on; the
      // link below indexes the table afresh.
      positions.expandTo(next + 1);
      positions[next].parent = index;
      positions[next].argNr = argNr;
      positions[next].depth = depth;
      positions[index].extensions[argNr] = next;
    }
  return next;
}

int
FreePositionTable::indexOfPosition(const Vector<int>& position)
{
  int index = 0;
  for (int argNr : position)
    index = childIndex(index, argNr);
  return index;
}

Vector<int>
FreePositionTable::getPosition(int index) const
{
  Vector<int> path(positions[index].depth);
  // Walking up meets the last argument first, so depth gives each its place: path 2, 0 writes
  // path[1] = 0, then path[0] = 2.
  for (int i = index; positions[i].parent != -1; i = positions[i].parent)
    path[positions[i].depth - 1] = positions[i].argNr;
  return path;
}
