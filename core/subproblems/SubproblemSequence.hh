// Subproblems solved as a conjunction, in order; the last one varies
// fastest.
#ifndef QUIVE_CORE_SUBPROBLEM_SEQUENCE_HH
#define QUIVE_CORE_SUBPROBLEM_SEQUENCE_HH

#include "core/subproblems/Subproblem.hh"
#include "foundation/Vector.hh"

class SubproblemSequence : public Subproblem
{
public:
  SubproblemSequence(Subproblem* first, Subproblem* second);
  ~SubproblemSequence() override;

  void append(Subproblem* subproblem) { sequence.append(subproblem); }
  bool solve(bool findFirst, RewritingContext& solution) override;

private:
  Vector<Subproblem*> sequence;
};

#endif
