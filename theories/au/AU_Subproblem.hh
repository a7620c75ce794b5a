// The deferred part of an associative match: an enumeration, with
// backtracking, of where the pattern's rigid blocks lie in the subject and
// of how the subject arguments between them are shared among the flex
// variables.
//
// Layer k holds the flex variables between block k-1 and block k and the
// candidate placements of block k, found when the subproblem was built; the
// last layer holds the variables after the last block and no nodes. A
// solution selects one node per layer, left to right, each after the
// previous one, and then one division per layer. Matching at the top, a
// solution whose matched portion covers fewer than two arguments (counting
// an extra identity) is skipped.
#ifndef QUIVE_THEORIES_AU_AU_SUBPROBLEM_HH
#define QUIVE_THEORIES_AU_AU_SUBPROBLEM_HH

#include "core/subproblems/Subproblem.hh"
#include "theories/au/AU_Layer.hh"

class AU_DagNode;
class AU_ExtensionInfo;
class Sort;

class AU_Subproblem : public Subproblem
{
public:
  AU_Subproblem(AU_DagNode* subject, int firstSubterm, int lastSubterm, int nrLayers, AU_ExtensionInfo* extensionInfo);
  ~AU_Subproblem() override;
  AU_Subproblem(const AU_Subproblem&) = delete;
  AU_Subproblem& operator=(const AU_Subproblem&) = delete;

  void
  addTopVariable(int layerNr, int index, int lowerBound, int upperBound, const Sort* sort)
  {
    layers[layerNr].addTopVariable(index, lowerBound, upperBound, sort);
  }
  void
  addNode(int layerNr, LocalBinding* binding, Subproblem* subproblem, int firstSubterm, int lastSubterm)
  {
    layers[layerNr].addNode(binding, subproblem, firstSubterm, lastSubterm);
  }
  void complete();

  bool solve(bool findFirst, RewritingContext& solution) override;

private:
  bool acceptable() const;
  // Solves the layers' variables from layer `from` upward.
  bool solveVariables(int from, bool findFirst, RewritingContext& solution);
  bool solvePatterns(bool findFirst, RewritingContext& solution);

  AU_ExtensionInfo* extensionInfo;
  AU_Layer* layers;
  int nrLayers;
};

#endif
