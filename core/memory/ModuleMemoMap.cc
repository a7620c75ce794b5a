// A module's memo map.
#include "core/memory/ModuleMemoMap.hh"

// The subject is entered as a fresh copy, never as its own cell, which the
// rewrite that follows may overwrite.
int
ModuleMemoMap::indexOfSource(DagNode* dagNode)
{
  int index = insertFreshCopy(dagNode);
  int length = toNormalForm.length();
  if (index >= length)
    {
      toNormalForm.expandTo(index + 1);
      for (int i = length; i <= index; ++i)
        toNormalForm[i] = -1;
    }
  return index;
}

int
ModuleMemoMap::getToIndex(int fromIndex) const
{
  return fromIndex < toNormalForm.length() ? toNormalForm[fromIndex] : -1;
}

void
ModuleMemoMap::setToIndex(int fromIndex, int toIndex)
{
  int length = toNormalForm.length();
  if (fromIndex >= length)
    {
      toNormalForm.expandTo(fromIndex + 1);
      for (int i = length; i < fromIndex; ++i)
        toNormalForm[i] = -1;
    }
  toNormalForm[fromIndex] = toIndex;
}
