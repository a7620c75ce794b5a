// A set of dags compared structurally, each distinct dag with a dense
// index. Members are not protected from the collector.
#ifndef QUIVE_CORE_DAG_NODE_SET_HH
#define QUIVE_CORE_DAG_NODE_SET_HH

#include "foundation/PointerSet.hh"

class DagNode;

class DagNodeSet : public PointerSet
{
public:
  int insertDag(DagNode* dagNode);
  // -1 when there is no equal member.
  int dagIndex(DagNode* dagNode) const;
  DagNode* dagAt(int index) const;

protected:
  unsigned int hash(void* pointer) const override;
  bool isEqual(void* stored, void* pointer) const override;
};

#endif
