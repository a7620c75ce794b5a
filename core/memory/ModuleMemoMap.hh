// A module's memo map: hash-consed dags with, for each, the index of its
// normal form (-1 while none is known).
#ifndef QUIVE_CORE_MODULE_MEMO_MAP_HH
#define QUIVE_CORE_MODULE_MEMO_MAP_HH

#include "core/memory/HashConsSet.hh"
#include "foundation/Vector.hh"

class ModuleMemoMap : public HashConsSet
{
public:
  // insertFreshCopy, with the normal-form vector grown to cover the index.
  int indexOfSource(DagNode* dagNode);
  // -1 when no normal form is known.
  int getToIndex(int fromIndex) const;
  void setToIndex(int fromIndex, int toIndex);

private:
  Vector<int> toNormalForm;
};

#endif
