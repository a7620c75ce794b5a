// A DagNodeSet whose members are kept alive as roots.
#ifndef QUIVE_CORE_PROTECTED_DAG_NODE_SET_HH
#define QUIVE_CORE_PROTECTED_DAG_NODE_SET_HH

#include "core/DagNodeSet.hh"
#include "core/RootContainer.hh"

class ProtectedDagNodeSet : public DagNodeSet, public SimpleRootContainer
{
public:
  void markReachableNodes() override;
};

#endif
