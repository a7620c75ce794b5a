// Matches with another automaton and also binds the whole subject to a
// slot, so that the right-hand side can reuse the matched dag.
#ifndef QUIVE_CORE_BINDING_LHS_AUTOMATON_HH
#define QUIVE_CORE_BINDING_LHS_AUTOMATON_HH

#include "core/LhsAutomaton.hh"

class BindingLhsAutomaton : public LhsAutomaton
{
public:
  BindingLhsAutomaton(int variableIndex, LhsAutomaton* realAutomaton)
    : variableIndex(variableIndex),
      realAutomaton(realAutomaton)
  {
  }
  ~BindingLhsAutomaton() override { delete realAutomaton; }

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

private:
  int variableIndex;
  LhsAutomaton* realAutomaton;
};

#endif
