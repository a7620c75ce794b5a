// The rule table of a symbol.
#include "core/RuleTable.hh"

#include "core/Rule.hh"
#include "foundation/Diagnostics.hh"

// Keeps the nextRule position of a symbol's rules, which can be zeroed or saved and restored as a
// stack, and forwards ruleRewrite to applyRules without extension info.
void
RuleTable::compileRules()
{
  fatalInternalError("RuleTable::compileRules is not built yet");
}

DagNode*
RuleTable::ruleRewrite(DagNode* subject, RewritingContext& context)
{
  return applyRules(subject, context, nullptr);
}

void
RuleTable::resetRules()
{
  nextRule = 0;
}

void
RuleTable::saveHiddenState()
{
  savedNextRules.push_back(nextRule);
}

void
RuleTable::restoreHiddenState()
{
  // Saves nest: after saving 2 then 5, the first restore gives 5, the next 2. Every restore needs
  // an earlier unmatched save.
  nextRule = savedNextRules.back();
  savedNextRules.pop_back();
}

DagNode*
RuleTable::applyRules(DagNode* /* subject */, RewritingContext& /* context */, ExtensionInfo* /* extensionInfo */)
{
  fatalInternalError("RuleTable::applyRules is not built yet");
}

void
RuleTable::resetEachRule()
{
  for (Rule* r : rules)
    r->reset();
}
