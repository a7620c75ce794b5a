// The checks that the matching automaton and the net's remainders share.
#include "theories/free/FreeLhsStructs.hh"

#include "core/DagNode.hh"
#include "core/LhsAutomaton.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/subproblems/SubproblemCollector.hh"
#include "core/Substitution.hh"
#include "core/Term.hh"

// Runs the plain comparisons before any alien automaton, so a mismatch there builds no subproblem.
// The caller must already have filled the stack entries and bound the variables that repeated
// occurrences read; returnedSubproblem is written only on success.
bool
FreeLhsStructs::matchRest(DagNode** const* stack,
                          const Vector<RepeatedVariable>& repeatedVariables,
                          const Vector<GroundAlienCheck>& groundAliens,
                          const Vector<AlienAutomaton>& alienAutomata,
                          Substitution& solution,
                          Subproblem*& returnedSubproblem)
{
  for (const RepeatedVariable& r : repeatedVariables)
    {
      if (!stack[r.position][r.argIndex]->equal(solution.value(r.varIndex)))
        return false;
    }
  for (const GroundAlienCheck& g : groundAliens)
    {
      DagNode* d = stack[g.position][g.argIndex];
      // The symbols are compared first because compareArgumentsToDag covers only the arguments
      // below them.
      if (g.alien->symbol() != d->symbol() || g.alien->compareArgumentsToDag(d) != 0)
        return false;
    }
  SubproblemCollector subproblems;
  for (const AlienAutomaton& a : alienAutomata)
    {
      Subproblem* sp = nullptr;
      if (!a.automaton->match(stack[a.position][a.argIndex], solution, sp, nullptr))
        {
          // Whatever a failed match left in sp has not reached the collector, so it is freed here.
          delete sp;
          return false;
        }
      subproblems.add(sp);
    }
  returnedSubproblem = subproblems.extract();
  return true;
}
