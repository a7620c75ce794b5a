// Builds a valued constant, anew on every rewrite.
#ifndef QUIVE_CORE_NA_RHS_AUTOMATON_HH
#define QUIVE_CORE_NA_RHS_AUTOMATON_HH

#include "core/RhsAutomaton.hh"

// Pairs a term, which it does not own, with the substitution index for the built node; the term
// must outlive the automaton, since construct and replace both go back to it.
class NA_Term;

class NA_RhsAutomaton : public RhsAutomaton
{
public:
  NA_RhsAutomaton(NA_Term* term, int destination) : term(term), destination(destination) {}

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;

private:
  NA_Term* term;
  int destination;
};

#endif
