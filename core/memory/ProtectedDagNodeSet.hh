// A DagNodeSet whose members are kept alive as roots.
#ifndef QUIVE_CORE_PROTECTED_DAG_NODE_SET_HH
#define QUIVE_CORE_PROTECTED_DAG_NODE_SET_HH

#include "core/memory/DagNodeSet.hh"
#include "core/memory/RootContainer.hh"

class ProtectedDagNodeSet : public DagNodeSet, public SimpleRootContainer
{
public:
  void markReachableNodes() override;
};

#endif
