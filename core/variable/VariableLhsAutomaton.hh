// Matches a variable: binds it (to a clone of the subject when matched at
// the top) or checks its binding.
#ifndef QUIVE_CORE_VARIABLE_LHS_AUTOMATON_HH
#define QUIVE_CORE_VARIABLE_LHS_AUTOMATON_HH

#include "core/LhsAutomaton.hh"

class Sort;

class VariableLhsAutomaton : public LhsAutomaton
{
public:
  VariableLhsAutomaton(int index, const Sort* sort, bool copyToAvoidOverwriting)
    : index(index),
      sort(sort),
      copyToAvoidOverwriting(copyToAvoidOverwriting)
  {
  }

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

private:
  int index;
  const Sort* sort;
  bool copyToAvoidOverwriting;
};

#endif
