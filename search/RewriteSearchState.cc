// Enumerating one-step rule rewrites.
#include "search/RewriteSearchState.hh"

#include "core/DagNode.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/Symbol.hh"

// Walks the positions of the dag and tries the rules of the top symbol at the current one, handing
// out one rewrite per call. findNextRewrite first drains the remaining solutions of the current
// match, then goes on to the next rule, then to the next position. getRule and getReplacement read
// the match left behind, so they have a meaning only after a true answer.
RewriteSearchState::RewriteSearchState(RewritingContext* context, int label, int flags, int minDepth, int maxDepth)
  : SearchState(context, flags | SKIP_FROZEN, minDepth, maxDepth),
    label(label),
    useExtension(maxDepth >= 0),
    ruleNr(-1),
    rewrittenHere(false)
{
}

// The rules from ruleNr on at the current position; on a failure ruleNr
// is left past the last rule.
bool
RewriteSearchState::tryRulesAtCurrentPosition()
{
  DagNode* d = getCurrentDag();
  if (d->isUnrewritable())
    return false;
  const Vector<Rule*>& rules = d->symbol()->getRules();
  int nrRules = rules.length();
  bool nonexecOk = (getFlags() & NONEXEC_OK) != 0;
  for (; ruleNr < nrRules; ++ruleNr)
    {
      Rule* r = rules[ruleNr];
      if ((r->isNonexec() && !nonexecOk) || (label != -1 && r->getLabel() != label))
        continue;
      LhsAutomaton* automaton = useExtension ? r->getExtLhsAutomaton() : r->getNonExtLhsAutomaton();
      if (findFirstSolution(r, automaton))
        return true;
    }
  // Control also gets here after rules that did yield rewrites have run out, and rewrittenHere
  // keeps such a position unmarked.
  if (!rewrittenHere && (getFlags() & MARK_UNREWRITABLE))
    d->setUnrewritable();
  return false;
}

bool
RewriteSearchState::findNextRewrite()
{
  if (ruleNr == -1)
    {
      if (!findNextPosition())
        return false;
      rewrittenHere = false;
    }
  else
    {
      if (findNextSolution())
        return true;
      rewrittenHere = true;
    }
  // The first call turns -1 into 0; later calls step past the rule whose solutions just ran out,
  // which would otherwise match again from its start.
  ++ruleNr;
  for (;;)
    {
      if (tryRulesAtCurrentPosition())
        return true;
      ruleNr = 0;
      if (!findNextPosition())
        return false;
      rewrittenHere = false;
    }
}

Rule*
RewriteSearchState::getRule() const
{
  return static_cast<Rule*>(getStatement());
}

DagNode*
RewriteSearchState::getReplacement() const
{
  return getRule()->getRhsBuilder().construct(*getContext());
}
