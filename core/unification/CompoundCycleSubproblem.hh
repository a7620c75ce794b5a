// A cycle of bindings through non-variable terms (X |-> f(..Y..),
// Y |-> g(..X..)), which has no syntactic solution but may have one when a
// term collapses through an identity. The ways of breaking it are tried in
// turn: collapse one binding onto its variable, or make the next variable
// an identity element. `items` are the cycle's variables whose bindings are
// not variables, in cycle order; each alternative is tried once, starting
// from the solution and pending stack saved at the first call.
#ifndef QUIVE_CORE_COMPOUND_CYCLE_SUBPROBLEM_HH
#define QUIVE_CORE_COMPOUND_CYCLE_SUBPROBLEM_HH

#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"
#include "core/unification/UnificationSubproblem.hh"
#include "foundation/Vector.hh"

class CompoundCycleSubproblem : public UnificationSubproblem, public SimpleRootContainer
{
public:
  CompoundCycleSubproblem() : savedMark(0), nextAlternative(0) {}

  // Called by the pending stack as it makes the subproblem.
  void addComponent(int variableIndex) { items.append(variableIndex); }
  bool solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending) override;

  void markReachableNodes() override;

private:
  void restore(UnificationContext& solution, PendingUnificationStack& pending);

  Vector<int> items;
  Substitution savedSubstitution;
  int savedMark;
  int nextAlternative;
};

#endif
