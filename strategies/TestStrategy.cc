// Test strategies: one match search on the process's term, which is left
// unchanged.
#include "strategies/TestStrategy.hh"

#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "search/MatchSearchState.hh"
#include "strategies/DecompositionProcess.hh"
#include "strategies/StrategicSearch.hh"

// A depth of -1 gives the pattern no extension; 0 and above ask for it.
TestStrategy::TestStrategy(Term* patternTerm, int depth, const Vector<ConditionFragment*>& condition)
  : lineNumber(patternTerm->getLineNumber()),
    pattern(patternTerm, depth >= 0, condition),
    depth(depth),
    unboundVariables(!pattern.getUnboundVariables().empty())
{
  if (unboundVariables)
    {
      // One variable is named in the warning, the one with the smallest index, even when several
      // are unbound.
      Term* variable = pattern.index2Variable(pattern.getUnboundVariables().min());
      IssueWarning(LineNumber(lineNumber) << ": variable " << quoted(variable)
                                          << " is used before it is bound in condition of test strategy.");
    }
}

bool
TestStrategy::decompose(StrategicSearch& search, DecompositionProcess& process)
{
  if (unboundVariables)
    return false;
  RewritingContext* initial = search.getContext();
  RewritingContext* context = initial->makeSubcontext(search.getCanonical(process.getDagIndex()));
  // The state owns the subcontext and deletes it on return, so the counts have to be read from it
  // before then.
  MatchSearchState state(context, &pattern, PositionState::OWNS_CONTEXT, 0, depth);
  bool found = state.findNextMatch();
  // The counts are added whether or not a match was found, since evaluating a condition that fails
  // also costs rewrites.
  initial->addCountsFrom(*context);
  return found;
}
