// How far a dag has been reduced, as the dag printer colours it.
//
// `nodes` holds every node of the dag once, in order of first visit, and
// `statusByNode` the status word of the node at the same index: a reduced
// node whose operator calls it a constructor has STATUS_CONSTRUCTOR; a
// reduced node with an argument that is unreduced, not a constructor or
// irregular itself has STATUS_IRREGULAR_BELOW. While a dag is printed,
// `someAncestorReduced` is set once a reduced operator node has been
// entered and `lastEnteredReduced` says whether the operator node entered
// last was reduced (it is not restored on the way back up).
#ifndef QUIVE_MIXFIX_REDUCTION_COLORING_HH
#define QUIVE_MIXFIX_REDUCTION_COLORING_HH

#include "foundation/PointerSet.hh"
#include "foundation/Vector.hh"

class DagNode;

class ReductionColoring
{
public:
  enum Status
  {
    STATUS_CONSTRUCTOR = 0x1,
    STATUS_IRREGULAR_BELOW = 0x2
  };

  // Fills the status of every node of the dag below `dagNode` (each shared
  // node visited once) and returns the status of `dagNode`.
  int markReductionStatus(DagNode* dagNode);
  // The colour of one node while PF_COLOR is on; null otherwise, and for a
  // reduced constructor node.
  const char* dagColor(const DagNode* dagNode) const;
  // Notes that an operator node was entered.
  void enterOperator(const DagNode* dagNode);

  PointerSet nodes;
  Vector<int> statusByNode;
  bool someAncestorReduced = false;
  bool lastEnteredReduced = false;
};

#endif
