// What full matching modulo associativity and commutativity leaves to
// solve: a bipartite graph and a multiplicity system.
//
// Each pattern node (a non-ground alien, or a variable that must take
// exactly one argument) has edges to the subject arguments it can take,
// each with the bindings and the subproblem that choice implies; the other
// unbound top variables are the rows of a DiophantineSystem whose columns
// are the subject multiplicities the graph's choices leave, plus one row
// for the extension when matching at the top. Solving enumerates the
// pattern-node choices depth first and, for each, every solution of the
// system rebuilt for it; each match is produced once. Between solutions the
// current choices' bindings are asserted in the context's substitution;
// after a false answer none are.
#ifndef QUIVE_THEORIES_ACU_ACU_SUBPROBLEM_HH
#define QUIVE_THEORIES_ACU_ACU_SUBPROBLEM_HH

#include "core/subproblems/Subproblem.hh"
#include "foundation/Vector.hh"

class ACU_DagNode;
class ACU_ExtensionInfo;
class DagNode;
class DiophantineSystem;
class LocalBinding;
class Sort;

class ACU_Subproblem : public Subproblem
{
public:
  ACU_Subproblem(ACU_DagNode* subject, ACU_ExtensionInfo* extensionInfo);
  ~ACU_Subproblem() override;

  void setRemaining(const Vector<int>& remainingMultiplicities) { remaining = remainingMultiplicities; }
  int addPatternNode(int multiplicity);
  // Ownership of the binding and the subproblem passes.
  void addEdge(int patternNode, int target, LocalBinding* binding, Subproblem* subproblem);
  // Drops the last pattern node, handing over its first edge's parts.
  void removeLastPatternNode(int& target, LocalBinding*& binding, Subproblem*& subproblem);
  int getNrPatternNodes() const { return patternNodes.length(); }
  void addTopVariable(int variableIndex, int multiplicity, int lowerBound, int upperBound, const Sort* sort);

  bool solve(bool findFirst, RewritingContext& solution) override;

private:
  struct TopVariable
  {
    int variableIndex;
    int multiplicity;
    int lowerBound;
    int upperBound;
    const Sort* sort;
  };

  struct Edge
  {
    int target;
    LocalBinding* binding;
    Subproblem* subproblem;
  };

  struct PatternNode
  {
    int multiplicity;
    Vector<Edge> edges;
    int selectedEdge;
  };

  bool solvePatternNode(PatternNode& node, bool findFirst, RewritingContext& solution);
  bool solveVariables(bool findFirst, RewritingContext& solution);
  bool buildMultiplicitySystem(RewritingContext& solution);
  DagNode* buildVariableBinding(int row) const;
  void fillExtensionFromSystem();
  bool finishWithoutVariables(const Vector<int>& multiplicities);
  bool bindSingleSystemVariable(const Vector<int>& multiplicities, RewritingContext& solution);
  // A new normalised node of the subject's arguments with the given
  // positive multiplicities (one per argument).
  DagNode* makeNode(const Vector<int>& multiplicities, int nrPositive) const;
  // Marks a binding built here reduced when the subject is and its sort is
  // known.
  void markReducedIfBuilt(DagNode* value) const;
  void unbindSystemVariables(RewritingContext& solution);
  DagNode* identityDag() const;

  ACU_DagNode* subject;
  ACU_ExtensionInfo* extensionInfo;
  Vector<int> remaining;
  Vector<TopVariable> topVariables;
  Vector<PatternNode> patternNodes;
  DiophantineSystem* system;
  Vector<int> systemVariables;
  Vector<int> systemColumns;
  Vector<int> systemRemaining;
};

#endif
