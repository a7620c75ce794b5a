// A specialised matcher for a single variable repeated under the operator
// at the top of a statement, f(X, X, ...) with extension.
//
// Since X is observed nowhere else, one match is as good as any: X takes
// the largest value it can take m times from the subject and the rest goes
// to the extension, with no subproblem. When it cannot decide, the
// inherited general match runs; the automaton is compiled as a general one
// too. Tree-form subjects are never converted here.
#ifndef QUIVE_THEORIES_ACU_ACU_NON_LINEAR_LHS_AUTOMATON_HH
#define QUIVE_THEORIES_ACU_ACU_NON_LINEAR_LHS_AUTOMATON_HH

#include "theories/acu/ACU_LhsAutomaton.hh"

class ACU_NonLinearLhsAutomaton : public ACU_LhsAutomaton
{
public:
  ACU_NonLinearLhsAutomaton(ACU_Symbol* symbol, int nrVariables, int varIndex, int multiplicity, Sort* varSort);

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

private:
  // X takes one copy of argument `chosen` m times.
  void fillOutExtensionInfo(ACU_DagNode* subject, int chosen, ACU_ExtensionInfo* extensionInfo) const;
  bool matchTree(ACU_TreeDagNode* subject,
                 Substitution& solution,
                 Subproblem*& returnedSubproblem,
                 ACU_ExtensionInfo* extensionInfo);

  int varIndex;
  int multiplicity;
  Sort* varSort;
  // A binding is always a single argument.
  bool unitBound;
  // A dag has the sort exactly when all its arguments have it.
  bool structureTwo;
};

#endif
