// Builds the associative node of a right-hand side from substitution slots,
// one slot per argument in order. The node is not flattened here: the next
// reduction normalises it.
#ifndef QUIVE_THEORIES_AU_AU_RHS_AUTOMATON_HH
#define QUIVE_THEORIES_AU_AU_RHS_AUTOMATON_HH

#include "core/RhsAutomaton.hh"
#include "foundation/Vector.hh"

class AU_Symbol;
class DagNode;

class AU_RhsAutomaton : public RhsAutomaton
{
public:
  AU_RhsAutomaton(AU_Symbol* symbol, int nrArgs) : symbol(symbol), sources(0, nrArgs), destination(-1) {}

  void addArgument(int source) { sources.append(source); }
  void setDestination(int index) { destination = index; }

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;

private:
  AU_Symbol* symbol;
  Vector<int> sources;
  int destination;
};

#endif
