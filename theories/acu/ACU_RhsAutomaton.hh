// Builds the associative-commutative node of a right-hand side from values
// already in the substitution: one pair per distinct argument of the
// right-hand-side term, in that term's order. The node is fresh: sorting,
// merging, identity removal and the choice of the tree form happen when it
// is next reduced.
#ifndef QUIVE_THEORIES_ACU_ACU_RHS_AUTOMATON_HH
#define QUIVE_THEORIES_ACU_ACU_RHS_AUTOMATON_HH

#include "core/RhsAutomaton.hh"
#include "foundation/Vector.hh"

class ACU_Symbol;

class ACU_RhsAutomaton : public RhsAutomaton
{
public:
  struct Argument
  {
    int source;
    int multiplicity;
  };

  ACU_RhsAutomaton(ACU_Symbol* symbol, int expectedNrArguments);

  void addArgument(int source, int multiplicity) { arguments.append({source, multiplicity}); }
  void close(int destinationIndex);

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;

private:
  void fill(DagNode* node, const Substitution& matcher) const;

  ACU_Symbol* topSymbol;
  Vector<Argument> arguments;
  int nrArguments;
  int destination;
};

#endif
