// One layer of an AU_Subproblem: the flex variables that lie between two
// consecutive rigid blocks of a pattern, and the candidate placements
// (nodes) of the block that follows them.
//
// While the layer is solved, firstSubject .. lastSubject is the run of
// subject arguments left to its variables (the previous layer's selected
// node ends just before it, the selected node of this layer starts just
// after it); a SequencePartition enumerates how the run is divided among
// the variables, with an unmatched extension at the subject's edges for the
// first and last layers of a match at the top. A variable already bound
// when the partition is built must account for exactly its part; the
// others are bound by the layer, a repeated one by its first occurrence.
#ifndef QUIVE_THEORIES_AU_AU_LAYER_HH
#define QUIVE_THEORIES_AU_AU_LAYER_HH

#include "foundation/Vector.hh"

class AU_DagNode;
class AU_ExtensionInfo;
class AU_Symbol;
class LocalBinding;
class RewritingContext;
class SequencePartition;
class Sort;
class Subproblem;

class AU_Layer
{
public:
  AU_Layer();
  AU_Layer(const AU_Layer&) = delete;
  AU_Layer& operator=(const AU_Layer&) = delete;
  ~AU_Layer();

  void initialize(AU_DagNode* subject);
  void setLeftExtend(AU_ExtensionInfo* extension);
  void setRightExtend(AU_ExtensionInfo* extension);
  void setFirstSubject(int index) { firstSubject = index; }
  void setLastSubject(int index) { lastSubject = index; }
  void addTopVariable(int index, int lowerBound, int upperBound, const Sort* sort);
  void addNode(LocalBinding* binding, Subproblem* subproblem, int first, int last);
  // Gives each node the first node of the next layer that may follow it.
  void link(AU_Layer& nextLayer);
  void startAtFirstNode() { selectedNode = 0; }

  bool solvePatterns(bool findFirst, RewritingContext& solution, AU_Layer& nextLayer);
  bool solveVariables(bool findFirst, RewritingContext& solution);

private:
  struct TopVariable
  {
    int index;
    int lowerBound;
    int upperBound;
    const Sort* sort;
    bool boundInLayer;
    bool withExtraIdentity;
  };

  struct Node
  {
    LocalBinding* binding;
    Subproblem* subproblem;
    int firstSubject;
    int lastSubject;
    int downTarget;
  };

  void buildPartition(const RewritingContext& solution);
  bool solvePartition(bool findFirst);
  bool bindVariables(RewritingContext& solution);
  void unbindVariables(RewritingContext& solution);
  int partIndex(int variable) const { return variable + (leftExtend ? 1 : 0); }

  AU_DagNode* subject;
  AU_Symbol* symbol;
  int lastSubjectSubterm;
  bool oneSidedId;
  bool leftId;
  bool leftExtend;
  bool rightExtend;
  int totalLowerBound;
  int totalUpperBound;
  AU_ExtensionInfo* extensionInfo;
  Vector<TopVariable> layerVariables;
  Vector<Node> nodes;
  int selectedNode;
  int firstSubject;
  int lastSubject;
  SequencePartition* partition;
};

#endif
