// The base subproblem has no solution; matching in a private copy of the
// bindings.
#include "core/subproblems/Subproblem.hh"

#include "core/LhsAutomaton.hh"
#include "core/subproblems/LocalBinding.hh"
#include "core/RewritingContext.hh"

// The default enumeration is empty, while the shared helper runs a match on a private copy of the
// bindings and publishes only what the match added. Its difference and nested subproblem persist
// between calls through the caller's references.
bool
Subproblem::solve(bool /* findFirst */, RewritingContext& /* solution */)
{
  return false;
}

bool
Subproblem::solveLocalMatch(bool findFirst, RewritingContext& solution, LhsAutomaton* automaton, DagNode* subject,
                            Substitution& local, LocalBinding*& difference, Subproblem*& subproblem)
{
  if (findFirst)
    {
      int nrVariables = local.getSize();
      for (int i = 0; i < nrVariables; ++i)
        local.bind(i, solution.value(i));
      subproblem = nullptr;
      if (!automaton->match(subject, local, subproblem, nullptr))
        {
          delete subproblem;
          subproblem = nullptr;
          return false;
        }
      difference = local.diffAsLocalBinding(solution);
      if (difference != nullptr)
        difference->assertBindings(solution);
      // Bindings are asserted before this call because the nested subproblem solves against the
      // solution itself.
      if (subproblem == nullptr || subproblem->solve(true, solution))
        return true;
    }
  else if (subproblem != nullptr && subproblem->solve(false, solution))
    return true;
  // Reached after a failed first solve or exhausted solutions; without a nested subproblem, the
  // second request lands here at once.
  if (difference != nullptr)
    {
      difference->retractBindings(solution);
      delete difference;
      difference = nullptr;
    }
  delete subproblem;
  subproblem = nullptr;
  return false;
}
