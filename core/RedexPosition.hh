// One entry of a redex stack: a dag, where it hangs in its parent, and
// whether it lies in an eager context of the parent's strategy. Siblings are
// stacked together, in argument order, above their parent.
#ifndef QUIVE_CORE_REDEX_POSITION_HH
#define QUIVE_CORE_REDEX_POSITION_HH

#include "foundation/Vector.hh"

class DagNode;

class RedexPosition
{
public:
  enum Flags
  {
    EAGER_POSITION = 2
  };

  RedexPosition() : node(nullptr), parentIndex(-1), argIndex(-1), flags(0) {}
  RedexPosition(DagNode* node, int parentIndex, int argIndex, int flags = 0)
    : node(node),
      parentIndex(parentIndex),
      argIndex(argIndex),
      flags(flags)
  {
  }

  DagNode* getNode() const { return node; }
  int getParentIndex() const { return parentIndex; }
  int getArgIndex() const { return argIndex; }
  bool isEager() const { return (flags & EAGER_POSITION) != 0; }
  void replaceNode(DagNode* newNode) { node = newNode; }

  // Copies the n arguments `from` into `to`, except that an argument named
  // by one of the `count` stack entries from `first` (a node's stacked
  // arguments, in increasing argument order) takes that entry's node.
  static void copyReplacing(DagNode* const* from,
                            DagNode** to,
                            int n,
                            const Vector<RedexPosition>& redexStack,
                            int first,
                            int count);

private:
  DagNode* node;
  int parentIndex;
  int argIndex;
  int flags;
};

inline void
RedexPosition::copyReplacing(DagNode* const* from,
                             DagNode** to,
                             int n,
                             const Vector<RedexPosition>& redexStack,
                             int first,
                             int count)
{
  int last = first + count - 1;
  int next = first;
  for (int i = 0; i < n; ++i)
    {
      if (next <= last && redexStack[next].getArgIndex() == i)
        {
          to[i] = redexStack[next].getNode();
          ++next;
        }
      else
        to[i] = from[i];
    }
}

#endif
