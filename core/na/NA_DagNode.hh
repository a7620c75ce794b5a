// The base of the dag nodes of valued constants; subclasses keep the value
// in the theory words (flagging CALL_DTOR when it owns storage).
#ifndef QUIVE_CORE_NA_DAG_NODE_HH
#define QUIVE_CORE_NA_DAG_NODE_HH

#include "core/DagNode.hh"
#include "core/na/NA_Symbol.hh"

class NA_DagNode : public DagNode
{
public:
  explicit NA_DagNode(NA_Symbol* symbol) : DagNode(symbol) {}

  RawDagArgumentIterator* arguments() override;
  DagNode* copyWithReplacement(int argIndex, DagNode* replacement) override;
  DagNode* copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count) override;
  void stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen) override;
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;
};

#endif
