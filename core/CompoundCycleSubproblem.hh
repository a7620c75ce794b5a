// A cycle of bindings through non-variable terms, broken in turn by
// collapsing one binding onto its variable or by making the next variable
// an identity element.
#ifndef QUIVE_CORE_COMPOUND_CYCLE_SUBPROBLEM_HH
#define QUIVE_CORE_COMPOUND_CYCLE_SUBPROBLEM_HH

#include "core/RootContainer.hh"
#include "core/Substitution.hh"
#include "core/UnificationSubproblem.hh"
#include "foundation/Vector.hh"

class CompoundCycleSubproblem : public UnificationSubproblem, public SimpleRootContainer
{
public:
  CompoundCycleSubproblem() : savedMark(0), nextAlternative(0) {}

  void addComponent(int variableIndex) { items.append(variableIndex); }
  bool solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending) override;

  void markReachableNodes() override;

private:
  Vector<int> items;
  Substitution savedSubstitution;
  int savedMark;
  int nextAlternative;
};

#endif
