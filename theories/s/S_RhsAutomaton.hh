// Builds s^count(argument) from the slot that holds the argument into the
// destination slot. The node is not folded here: an argument that is a
// tower of the same symbol is folded when the node is next rewritten.
#ifndef QUIVE_THEORIES_S_S_RHS_AUTOMATON_HH
#define QUIVE_THEORIES_S_S_RHS_AUTOMATON_HH

#include <cstdint>

#include <gmpxx.h>

#include "core/RhsAutomaton.hh"

class S_Symbol;

class S_RhsAutomaton : public RhsAutomaton
{
public:
  S_RhsAutomaton(S_Symbol* symbol, const mpz_class& count, int source, int destination);

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;

private:
  S_Symbol* symbol;
  mpz_class count;
  // The count as a machine word, 0 when it is too large for one.
  std::uint64_t smallCount;
  int source;
  int destination;
};

#endif
