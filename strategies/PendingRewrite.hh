// One rewrite of a rule application under a strategy whose condition is
// still being solved: the shared rewrite state and, in it, the position of
// the redex, the match's extension record, the rule, the application's
// substrategies (one per rewrite fragment, in order) and the continuation
// the rewritten term goes on with.
//
// The extension record of the state changes as the state moves on, so the
// processes and tasks that keep a pending rewrite keep their own copy of
// it (makeKept), which they delete (release).
#ifndef QUIVE_STRATEGIES_PENDING_REWRITE_HH
#define QUIVE_STRATEGIES_PENDING_REWRITE_HH

#include "core/ExtensionInfo.hh"
#include "foundation/Vector.hh"
#include "strategies/SharedRewriteSearchState.hh"

class Rule;
class StrategyExpression;

struct PendingRewrite
{
  PendingRewrite(const SharedRewriteSearchState::Ptr& rewriteState,
                 int redexIndex,
                 ExtensionInfo* extensionInfo,
                 Rule* rule,
                 const Vector<StrategyExpression*>& substrategies,
                 int pending)
    : rewriteState(rewriteState),
      redexIndex(redexIndex),
      extensionInfo(extensionInfo),
      rule(rule),
      substrategies(substrategies),
      pending(pending)
  {
  }
  PendingRewrite& operator=(const PendingRewrite&) = delete;

  // The same rewrite with a copy of the extension record.
  PendingRewrite
  makeKept() const
  {
    return PendingRewrite(rewriteState,
                          redexIndex,
                          extensionInfo == nullptr ? nullptr : extensionInfo->makeClone(),
                          rule,
                          substrategies,
                          pending);
  }
  void release() { delete extensionInfo; }

  const SharedRewriteSearchState::Ptr rewriteState;
  const int redexIndex;
  ExtensionInfo* const extensionInfo;
  Rule* const rule;
  const Vector<StrategyExpression*>& substrategies;
  const int pending;
};

#endif
