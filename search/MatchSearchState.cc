// Enumerating the matches of a pattern.
#include "search/MatchSearchState.hh"

#include "search/Pattern.hh"

MatchSearchState::MatchSearchState(RewritingContext* context, Pattern* pattern, int flags, int minDepth, int maxDepth)
  : SearchState(context, flags, minDepth, maxDepth),
    pattern(pattern),
    notStarted(true)
{
}

MatchSearchState::~MatchSearchState()
{
  if (getFlags() & OWNS_PATTERN)
    delete pattern;
}

bool
MatchSearchState::findNextMatch()
{
  // The first call has no current position to resume, so it goes straight to the loop; later calls
  // first use up the remaining solutions where the last match was found.
  if (notStarted)
    notStarted = false;
  else if (findNextSolution())
    return true;
  // Positions without a solution are skipped.
  while (findNextPosition())
    {
      if (findFirstSolution(pattern, pattern->getLhsAutomaton()))
        return true;
    }
  return false;
}
