// The trie of positions.
#include "theories/free/FreePositionTable.hh"

FreePositionTable::FreePositionTable()
  : positions(1)
{
}

int
FreePositionTable::indexOfPosition(const Vector<int>& position)
{
  int index = 0;
  int depth = position.length();
  for (int i = 0; i < depth; ++i)
    {
      int argNr = position[i];
      Vector<int>& extensions = positions[index].extensions;
      int nrExtensions = extensions.length();
      if (argNr >= nrExtensions)
        {
          extensions.expandTo(argNr + 1);
          for (int j = nrExtensions; j <= argNr; ++j)
            extensions[j] = -1;
        }
      int next = extensions[argNr];
      if (next == -1)
        {
          next = positions.length();
          // Copy the prefix before the table grows and moves its entries.
          Vector<int> path(positions[index].position);
          path.append(argNr);
          positions.expandTo(next + 1);
          positions[next].position = path;
          positions[index].extensions[argNr] = next;
        }
      index = next;
    }
  return index;
}

int
FreePositionTable::parentIndex(int index) const
{
  const Vector<int>& path = positions[index].position;
  int depth = path.length();
  if (depth == 0)
    return -1;
  int parent = 0;
  for (int i = 0; i < depth - 1; ++i)
    parent = positions[parent].extensions[path[i]];
  return parent;
}
