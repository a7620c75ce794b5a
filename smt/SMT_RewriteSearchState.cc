// Enumerating the rewrites of one state modulo SMT.
#include "smt/SMT_RewriteSearchState.hh"

#include "core/memory/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Symbol.hh"
#include "foundation/Diagnostics.hh"
#include "smt/SMT_Constraint.hh"
#include "smt/SMT_EngineWrapper.hh"
#include "smt/SMT_Info.hh"

namespace
{
// Steps through the rewrites of one term under one constraint, one for each successful call of
// findNextRewrite(). The first call asserts the constraint and starts tryRules(); a later one
// drops the last condition and asks findNextSolution() for more from the same match before going
// on to the next rule. Both pass their solutions to completeRewrite(), which binds fresh
// variables, checks the condition with the engine and builds the new term and constraint. The
// position is kept in the engine's frames, the substitution and the subproblem, so whoever shares
// the engine must leave its frames as they were between calls.
void
computeSortIfUnknown(DagNode* d, RewritingContext& context)
{
  if (d->getSortIndex() == Sort::SORT_UNKNOWN)
    d->symbol()->normalizeAndComputeSort(d, context);
}
}  // namespace

SMT_RewriteSearchState::SMT_RewriteSearchState(RewritingContext* context,
                                               DagNode* constraint,
                                               const SMT_Info& info,
                                               SMT_EngineWrapper* engine,
                                               const mpz_class& variableBase,
                                               int flags)
  : context(context),
    constraint(constraint),
    smtInfo(info),
    engine(engine),
    variableBase(variableBase),
    flags(flags),
    subject(nullptr),
    ruleNr(-1),
    rule(nullptr),
    subproblem(nullptr),
    counter(variableBase),
    newTerm(nullptr),
    newConstraint(nullptr)
{
}

SMT_RewriteSearchState::~SMT_RewriteSearchState()
{
  delete subproblem;
  if (flags & GC_CONTEXT)
    delete context;
  if (flags & GC_ENGINE)
    delete engine;
}

void
SMT_RewriteSearchState::markReachableNodes()
{
  constraint->mark();
  if (newTerm != nullptr)
    newTerm->mark();
  if (newConstraint != nullptr)
    newConstraint->mark();
}

bool
SMT_RewriteSearchState::findNextRewrite()
{
  if (ruleNr == -1)
    {
      subject = context->root();
      computeSortIfUnknown(subject, *context);
      computeSortIfUnknown(constraint, *context);
      ruleNr = 0;
      if (engine->assertDag(constraint) != SMT_EngineWrapper::SAT)
        {
          // Nothing follows from a constraint that cannot hold.
          ruleNr = subject->symbol()->getRules().length();
          return false;
        }
    }
  else
    {
      engine->pop();
      if (findNextSolution())
        return traceRewrite();
      ++ruleNr;
    }
  return tryRules() && traceRewrite();
}

bool
SMT_RewriteSearchState::tryRules()
{
  const Vector<Rule*>& rules = subject->symbol()->getRules();
  for (int nrRules = rules.length(); ruleNr < nrRules; ++ruleNr)
    {
      rule = rules[ruleNr];
      context->clear(rule->getNrProtectedVariables());
      if (!rule->getNonExtLhsAutomaton()->match(subject, *context, subproblem, nullptr))
        {
          // Whatever the failed match left here is dropped, and the pointer is nulled because
          // findNextSolution() takes a non-null one for a match still in progress.
          delete subproblem;
          subproblem = nullptr;
          continue;
        }
      // No subproblem means that the match is complete with a single solution. Otherwise the first
      // solution is asked for with true and later ones with false.
      if (subproblem == nullptr || subproblem->solve(true, *context))
        {
          // If the first solution fails its condition, the others are tried. When they fail too,
          // findNextSolution() has already freed the subproblem, so the loop can go straight on to
          // the next rule.
          if (completeRewrite() || findNextSolution())
            return true;
        }
      else
        {
          delete subproblem;
          subproblem = nullptr;
        }
    }
  return false;
}

bool
SMT_RewriteSearchState::traceRewrite()
{
  // An abort makes findNextRewrite() answer false just as running out of rewrites does; the caller
  // has to ask traceAbort() to tell them apart.
  if (RewritingContext::traceNeeded)
    {
      context->traceBeforeRule(subject, rule);
      if (context->traceAbort())
        return false;
      context->traceAfterRule(newTerm);
      if (context->traceAbort())
        return false;
    }
  return true;
}

// A slot left bound would look to completeRewrite() like one filled by the match, and the next
// solution would keep an old fresh variable.
void
SMT_RewriteSearchState::unbindFreshSlots()
{
  for (int slot : freshSlots)
    context->bind(slot, nullptr);
  freshSlots.makeEmpty();
}

bool
SMT_RewriteSearchState::findNextSolution()
{
  unbindFreshSlots();
  if (subproblem == nullptr)
    return false;
  while (subproblem->solve(false, *context))
    {
      if (completeRewrite())
        return true;
      unbindFreshSlots();
    }
  delete subproblem;
  subproblem = nullptr;
  return false;
}

bool
SMT_RewriteSearchState::completeRewrite()
{
  // Numbering starts again from the state's base for each rewrite: with base 5 and two unbound
  // variables, they get 6 and 7 and counter ends at 7, and the next rewrite begins at 6 again.
  counter = variableBase;
  int nrVariables = rule->getNrRealVariables();
  for (int i = 0; i < nrVariables; ++i)
    {
      if (context->value(i) == nullptr)
        {
          ++counter;
          context->bind(i, engine->makeFreshVariable(rule->index2Variable(i), counter));
          freshSlots.insert(i);
        }
    }
  // Pushed even for a rule without a condition, so that findNextRewrite() has a frame to pop after
  // each success. The failing path below pops its own.
  engine->push();
  DagNode* conditionConstraint = nullptr;
  if (rule->hasCondition())
    {
      if (!translateCondition(conditionConstraint) ||
          (conditionConstraint != nullptr && engine->assertDag(conditionConstraint) != SMT_EngineWrapper::SAT))
        {
          engine->pop();
          return false;
        }
    }
  newTerm = rule->getRhsBuilder().construct(*context);
  // A condition that asks nothing passes the old constraint on unchanged. An old constraint that
  // is just the truth constant is replaced, which keeps it out of the conjunction.
  if (conditionConstraint == nullptr)
    newConstraint = constraint;
  else if (constraint->symbol() == smtInfo.getTrueSymbol())
    newConstraint = conditionConstraint;
  else
    newConstraint = SMT_Constraint::conjoin(smtInfo, constraint, conditionConstraint);
  computeSortIfUnknown(newTerm, *context);
  computeSortIfUnknown(newConstraint, *context);
  // Collecting waits until the results are in newTerm and newConstraint, where
  // markReachableNodes() finds them; conditionConstraint is a local that nothing here marks.
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
  return true;
}

bool
SMT_RewriteSearchState::translateCondition(DagNode*& conditionConstraint)
{
  for (ConditionFragment* f : rule->getCondition())
    {
      EqualityConditionFragment* e = dynamic_cast<EqualityConditionFragment*>(f);
      if (e == nullptr)
        {
          IssueWarning("non-equality condition fragment");
          // This rejects the current solution alone; the search goes on with the next solution or
          // rule.
          return false;
        }
      DagNode* lhs;
      DagNode* rhs;
      e->buildInstances(*context, lhs, rhs);
      DagNode* piece;
      switch (SMT_Constraint::makePiece(smtInfo, lhs, rhs, piece))
        {
        case SMT_Constraint::TRIVIAL:
          break;
        case SMT_Constraint::MADE:
          conditionConstraint = SMT_Constraint::conjoin(smtInfo, conditionConstraint, piece);
          break;
        case SMT_Constraint::NO_EQUALITY_OPERATOR:
          IssueWarning("bad equality condition fragment");
          return false;
        }
    }
  return true;
}
