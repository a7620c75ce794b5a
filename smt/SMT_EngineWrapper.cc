// The notice of a build without the solver.
#include "smt/SMT_EngineWrapper.hh"

#include "foundation/Diagnostics.hh"

void
reportMissingSmtSolver()
{
  static bool reported = false;
  if (!smtSolverAvailable && !reported)
    {
      IssueWarning("built without an SMT solver: check and smt-search do nothing.");
      reported = true;
    }
}
