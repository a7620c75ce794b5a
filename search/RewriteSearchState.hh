// The one-step rewrites of a dag: the pairs (position, rule) at which a rule
// of the module rewrites it, each with every solution of the rule's match
// and condition, positions in breadth-first order and, at each position,
// the rules of its top symbol in table order.
//
// Invariant: `ruleNr` indexes the rule list of the current position's top
// symbol (-1 before the first call); when the last answer was true, the
// context's substitution holds that rewrite's match. Frozen arguments are
// never entered. With MARK_UNREWRITABLE a position whose rules ran out
// without one rewrite found there since it became current is flagged
// UNREWRITABLE, and such positions are skipped by every later rewrite
// search; the marks live in the dags, so states that share a subterm share
// what was learnt about it.
#ifndef QUIVE_SEARCH_REWRITE_SEARCH_STATE_HH
#define QUIVE_SEARCH_REWRITE_SEARCH_STATE_HH

#include "search/SearchState.hh"

class Rule;

class RewriteSearchState : public SearchState
{
public:
  // label: a rule label's name code, or -1 for any rule. Matching uses
  // extension when maxDepth >= 0.
  RewriteSearchState(RewritingContext* context, int label, int flags = 0, int minDepth = 0, int maxDepth = -1);

  bool findNextRewrite();
  Rule* getRule() const;
  // The instance of the current rule's right-hand side; the whole
  // rewritten dag is PositionState::rebuildDag of it with getExtension()
  // at getCurrentIndex().
  DagNode* getReplacement() const;

private:
  bool tryRulesAtCurrentPosition();

  const int label;
  const bool useExtension;
  int ruleNr;
  // A rewrite was found at the current position since it became current.
  bool rewrittenHere;
};

#endif
