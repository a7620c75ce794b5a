// The rule table of a symbol and round-robin rule application.
#include "core/statements/RuleTable.hh"

#include "core/ExtensionInfo.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/subproblems/Subproblem.hh"

void
RuleTable::compileRules()
{
  for (Rule* r : rules)
    r->compile(true);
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
  nextRule = savedNextRules.back();
  savedNextRules.pop_back();
}

// Every rule gets one attempt, starting with nextRule, so that the rules of
// a symbol take turns. A rewrite that the user aborts in the before-rule
// trace answers null, like a failure: it must not pass for a rewrite with
// callers that do not look at traceAbort. The subject is then not flagged
// UNREWRITABLE and nextRule stays where it was.
DagNode*
RuleTable::applyRules(DagNode* subject, RewritingContext& context, ExtensionInfo* extensionInfo)
{
  int nrRules = rules.length();
  int k = nextRule;
  for (int attempt = 0; attempt < nrRules; ++attempt, ++k)
    {
      if (k >= nrRules)
        k -= nrRules;
      Rule* r = rules[k];
      if (r->isNonexec())
        continue;
      context.clear(r->getNrProtectedVariables());
      Subproblem* subproblem = nullptr;
      if (r->getLhsAutomaton()->match(subject, context, subproblem, extensionInfo)
          && (subproblem == nullptr || subproblem->solve(true, context))
          && (!r->hasCondition() || r->checkCondition(subject, context, subproblem)))
        {
          if (RewritingContext::traceNeeded)
            {
              context.traceBeforeRule(subject, r);
              if (context.traceAbort())
                {
                  delete subproblem;
                  context.setActiveLength(0);
                  return nullptr;
                }
            }
          RhsBuilder& builder = r->getRhsBuilder();
          DagNode* result;
          if (extensionInfo == nullptr || extensionInfo->isWholeMatched())
            result = builder.construct(context);
          else
            result = subject->partialConstruct(builder.construct(context), extensionInfo);
          context.incrementRlCount();
          delete subproblem;
          context.setActiveLength(0);
          nextRule = k + 1;
          return result;
        }
      delete subproblem;
      context.setActiveLength(0);
    }
  subject->setUnrewritable();
  return nullptr;
}

void
RuleTable::resetEachRule()
{
  for (Rule* r : rules)
    r->reset();
}
