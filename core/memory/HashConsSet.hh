// One canonical, maximally shared copy of each dag entered, kept alive as
// a root; the index of a member is its hash-cons index.
#ifndef QUIVE_CORE_HASH_CONS_SET_HH
#define QUIVE_CORE_HASH_CONS_SET_HH

#include "core/memory/RootContainer.hh"
#include "foundation/PointerSet.hh"

class DagNode;

class HashConsSet : public PointerSet, public SimpleRootContainer
{
public:
  // The index of the canonical copy of the dag, entering one when needed;
  // an equal member takes over the dag's sort when its own is unknown.
  int insertCanonical(DagNode* dagNode);
  // The same, but a new member is always a fresh node, never the given cell.
  int insertFreshCopy(DagNode* dagNode);
  DagNode* canonicalAt(int index) const;

  void markReachableNodes() override;

protected:
  unsigned int hash(void* pointer) const override;
  bool isEqual(void* stored, void* pointer) const override;

private:
  int insertBottomUp(DagNode* dagNode, unsigned int hashValue, bool fresh);
};

#endif
