// Matches a valued constant by value equality.
#ifndef QUIVE_CORE_NA_LHS_AUTOMATON_HH
#define QUIVE_CORE_NA_LHS_AUTOMATON_HH

#include "core/LhsAutomaton.hh"

// The automaton keeps only a pointer to its pattern and reads the value through it at each match,
// so the term must outlive the automaton.
class NA_Term;

class NA_LhsAutomaton : public LhsAutomaton
{
public:
  explicit NA_LhsAutomaton(NA_Term* pattern) : pattern(pattern) {}

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

private:
  NA_Term* pattern;
};

#endif
