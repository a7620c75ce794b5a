// The rewriting context: the hooks do nothing here.
#include "core/RewritingContext.hh"

#include "foundation/Diagnostics.hh"

RewritingContext::~RewritingContext()
{
  fatalInternalError("RewritingContext::~RewritingContext is not built yet");
}

void
RewritingContext::markReachableNodes()
{
  fatalInternalError("RewritingContext::markReachableNodes is not built yet");
}

RewritingContext*
RewritingContext::makeSubcontext(DagNode* /* root */, int /* purpose */)
{
  fatalInternalError("RewritingContext::makeSubcontext is not built yet");
}

int
RewritingContext::traceBeginEquationTrial(DagNode* /* subject */, const Equation* /* equation */)
{
  return 0;
}

int
RewritingContext::traceBeginRuleTrial(DagNode* /* subject */, const Rule* /* rule */)
{
  return 0;
}

int
RewritingContext::traceBeginMembershipTrial(DagNode* /* subject */, const SortConstraint* /* sortConstraint */)
{
  return 0;
}

void
RewritingContext::traceEndTrial(int /* trialRef */, bool /* success */)
{
}

void
RewritingContext::traceExhausted(int /* trialRef */)
{
}

void
RewritingContext::traceBeforeEquation(DagNode* /* redex */, const Equation* /* equation */, int /* type */)
{
}

void
RewritingContext::traceAfterEquation(DagNode* /* replacement */)
{
}

void
RewritingContext::traceBeforeRule(DagNode* /* redex */, const Rule* /* rule */)
{
}

void
RewritingContext::traceAfterRule(DagNode* /* replacement */)
{
}

void
RewritingContext::traceBeforeMembership(DagNode* /* subject */, const SortConstraint* /* sortConstraint */)
{
}

bool
RewritingContext::traceAbort()
{
  return false;
}

void
RewritingContext::traceBeginFragment(int /* trialRef */,
                                     const PreEquation* /* statement */,
                                     int /* fragmentIndex */,
                                     bool /* firstAttempt */)
{
}

void
RewritingContext::traceEndFragment(int /* trialRef */,
                                   const PreEquation* /* statement */,
                                   int /* fragmentIndex */,
                                   bool /* success */)
{
}

void
RewritingContext::traceNarrowingStep(Rule* /* rule */,
                                     DagNode* /* redex */,
                                     DagNode* /* replacement */,
                                     const Substitution* /* unifierFirstHalf */,
                                     const Substitution* /* unifierSecondHalf */)
{
}

void
RewritingContext::traceVariantNarrowingStep(Equation* /* equation */,
                                            DagNode* /* oldVariant */,
                                            DagNode* /* newVariant */,
                                            const Substitution* /* unifierFirstHalf */,
                                            const Substitution* /* unifierSecondHalf */)
{
}
