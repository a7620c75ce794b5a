// Builds a CUI node over the dags of two slots into the destination slot.
// The node is not normalised here; that happens when it is next rewritten.
#ifndef QUIVE_THEORIES_CUI_CUI_RHS_AUTOMATON_HH
#define QUIVE_THEORIES_CUI_CUI_RHS_AUTOMATON_HH

#include "core/RhsAutomaton.hh"

class CUI_Symbol;

class CUI_RhsAutomaton : public RhsAutomaton
{
public:
  CUI_RhsAutomaton(CUI_Symbol* symbol, int firstSource, int secondSource, int destination)
    : symbol(symbol),
      firstSource(firstSource),
      secondSource(secondSource),
      destination(destination)
  {
  }

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;

private:
  CUI_Symbol* symbol;
  int firstSource;
  int secondSource;
  int destination;
};

#endif
