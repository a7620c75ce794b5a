// The matches of one pattern at the positions of a dag, one per call:
// every solution of the pattern's match and condition at a position before
// the next position.
//
// After a true answer the context's substitution holds the match; its
// first slots are the pattern's variables in the pattern's order. The
// pattern is deleted with the state only when OWNS_PATTERN is given.
#ifndef QUIVE_SEARCH_MATCH_SEARCH_STATE_HH
#define QUIVE_SEARCH_MATCH_SEARCH_STATE_HH

#include "search/SearchState.hh"

class Pattern;

class MatchSearchState : public SearchState
{
public:
  MatchSearchState(RewritingContext* context, Pattern* pattern, int flags = 0, int minDepth = 0, int maxDepth = -1);
  ~MatchSearchState() override;

  bool findNextMatch();

  Pattern* getPattern() const { return pattern; }

private:
  Pattern* const pattern;
  bool notStarted;
};

#endif
