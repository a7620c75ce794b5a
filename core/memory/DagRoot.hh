// A root holding one dag; it is linked into the root list exactly while it
// holds one.
#ifndef QUIVE_CORE_DAG_ROOT_HH
#define QUIVE_CORE_DAG_ROOT_HH

#include "core/memory/RootContainer.hh"

// Keeps one dag reachable for the collector, with the pointer doubling as the record of list
// membership. The constructors, setNode and the destructor each test it for null to decide whether
// to link or unlink, so the pointer must change only through setNode.
class DagNode;

class DagRoot : public RootContainer
{
public:
  explicit DagRoot(DagNode* node = nullptr);
  DagRoot(const DagRoot& original);
  DagRoot& operator=(const DagRoot& original);
  virtual ~DagRoot();

  void setNode(DagNode* newNode);
  DagNode* getNode() const { return node; }

  void markReachableNodes() override;

private:
  DagNode* node;
};

inline
DagRoot::DagRoot(DagNode* node)
  : node(node)
{
  if (node != nullptr)
    link();
}

// The base is built afresh, not copied, so this root enters the list by its own link instead of
// taking over the original's neighbours.
inline
DagRoot::DagRoot(const DagRoot& original)
  : RootContainer(),
    node(original.node)
{
  if (node != nullptr)
    link();
}

inline DagRoot&
DagRoot::operator=(const DagRoot& original)
{
  setNode(original.node);
  return *this;
}

inline
DagRoot::~DagRoot()
{
  if (node != nullptr)
    unlink();
}

inline void
DagRoot::setNode(DagNode* newNode)
{
  if (newNode != nullptr)
    {
      // Replacing one dag by another keeps the present link; linking a container twice would
      // overwrite its neighbours and break the list.
      if (node == nullptr)
        link();
    }
  else if (node != nullptr)
    unlink();
  node = newNode;
}

#endif
