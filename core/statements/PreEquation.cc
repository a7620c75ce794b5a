// PreEquation: the checks and compilation steps shared by every statement,
// and the backtracking solution of conditions.
#include "core/statements/PreEquation.hh"

#include <ostream>

#include "core/statements/ConditionFragment.hh"
#include "core/statements/ConditionState.hh"
#include "core/DagNode.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/LhsAutomaton.hh"
#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"

// Takes a statement through its checks and compilation, then decides its condition by a
// backtracking search. checkCondition either runs the fragments straight through or calls
// solveCondition, which goes over the matches of the lhs and has solveFragments walk the fragments
// for each one. They share the bindings in the context and a stack of states for fragments that
// may have more solutions. compileMatch must have run first, as it sets singleSolutionCondition.
const Vector<ConditionFragment*> PreEquation::noCondition;

PreEquation::PreEquation(int label, Term* lhs, const Vector<ConditionFragment*>& condition)
  : label(label),
    lhs(lhs),
    lhsAutomaton(nullptr),
    condition(condition)
{
}

// The statement owns the fragments it was given, so two statements must not share one.
PreEquation::~PreEquation()
{
  delete lhsAutomaton;
  lhs->deepSelfDestruct();
  for (ConditionFragment* f : condition)
    delete f;
}

void
PreEquation::reset()
{
  lhsDag.setNode(nullptr);
}

void
PreEquation::checkLhsAndCondition(NatSet& boundVariables)
{
  bool changed;
  lhs = lhs->normalize(true, changed);
  lhs->indexVariables(*this);
  boundVariables = lhs->occursBelow();
  // The order counts: a fragment may bind variables that only the fragments after it can use.
  for (ConditionFragment* f : condition)
    f->check(*this, boundVariables);
}

void
PreEquation::checkLhsConditionAndRhs(Term*& rhs)
{
  NatSet boundVariables;
  checkLhsAndCondition(boundVariables);
  bool changed;
  // The caller's pointer is updated through the reference, because normalize may return a
  // different term.
  rhs = rhs->normalize(false, changed);
  rhs->indexVariables(*this);
  NatSet unbound(rhs->occursBelow());
  unbound.subtractAll(boundVariables);
  addUnboundVariables(unbound);
}

void
PreEquation::warnUnboundVariable(const char* kind) const
{
  // The unbound set must not be empty. If indices 2 and 5 are unbound, only the variable with
  // index 2 is named.
  Term* variable = index2Variable(getUnboundVariables().min());
  IssueWarning(static_cast<const LineNumber&>(*this) << ": variable " << quoted(variable)
                                                     << " is used before it is bound in " << kind << ":\n"
                                                     << this);
}

void
PreEquation::preprocess()
{
  lhs->symbol()->fillInSortInfo(lhs);
  lhs->analyseCollapses();
  for (ConditionFragment* f : condition)
    f->preprocess();
}

void
PreEquation::compileBuild(TermBag& availableTerms, bool eagerContext)
{
  // One bag passes through the lhs and then the fragments in order, so that later terms can reuse
  // what was matched or built before them.
  lhs->findAvailableTerms(availableTerms, eagerContext, true);
  lhs->computeContextVariables();
  lhs->computeGroundOutFlags(*this);
  for (ConditionFragment* f : condition)
    f->compileBuild(*this, availableTerms);
}

void
PreEquation::compileMatch(bool compileLhs, bool withExtension)
{
  // This comes before the fragments' compileMatch, which translates their slots through the
  // remapping computed here.
  int nrSlots = computeIndexRemapping();
  if (Module* module = lhs->symbol()->getModule())
    module->notifySubstitutionSize(nrSlots);
  if (compileLhs)
    {
      NatSet boundUniquely;
      bool subproblemLikely;
      lhsAutomaton = lhs->compileLhsWithBinding(withExtension, *this, boundUniquely, subproblemLikely);
    }
  // A condition is solved only after the lhs match is complete, so the fragments start from all
  // the variables of the lhs, not just those in boundUniquely.
  NatSet boundVariables(lhs->occursBelow());
  singleSolutionCondition = true;
  for (ConditionFragment* f : condition)
    {
      f->compileMatch(*this, boundVariables);
      singleSolutionCondition = singleSolutionCondition && f->hasOneSolutionAtMost();
    }
}

bool
PreEquation::checkCondition(DagNode* subject, RewritingContext& context, Subproblem* subproblem)
{
  Vector<ConditionState*> state;
  if (singleSolutionCondition && subproblem == nullptr && !RewritingContext::traceNeeded)
    {
      // With one solution at most per fragment and no other match to go
      // back to, the condition holds when every fragment's first solution
      // exists, in order; nothing is left to clean.
      for (ConditionFragment* f : condition)
        {
          if (!(f->isEquality() ? static_cast<EqualityConditionFragment*>(f)->solveFirst(context)
                                : f->solve(true, context, state)))
            {
              if (DagMemory::needToCollect())
                DagMemory::collectGarbage();
              return false;
            }
        }
      return true;
    }
  int trialRef = -1;
  bool result = solveCondition(true, subject, context, subproblem, trialRef, state);
  // After a success, fragments that may have further solutions still have states on the stack;
  // nobody will ask for those solutions.
  cleanStack(state);
  return result;
}

// Each attempt solves the fragments for one solution of the matching
// subproblem; when they fail, the subproblem is asked for its next solution
// and the fragments start again from the first.
bool
PreEquation::solveCondition(bool findFirst,
                            DagNode* subject,
                            RewritingContext& context,
                            Subproblem* subproblem,
                            int& trialRef,
                            Vector<ConditionState*>& state)
{
  if (findFirst)
    trialRef = -1;
  for (;;)
    {
      if (RewritingContext::traceNeeded)
        {
          if (findFirst)
            trialRef = traceBeginTrial(subject, context);
          if (context.traceAbort())
            {
              cleanStack(state);
              return false;
            }
        }
      bool success = solveFragments(findFirst, trialRef, context, state);
      if (RewritingContext::traceNeeded)
        {
          if (context.traceAbort())
            {
              cleanStack(state);
              return false;
            }
          // trialRef is still -1 if tracing was switched on while the fragments ran; there is then
          // no trial to end.
          if (trialRef != -1)
            context.traceEndTrial(trialRef, success);
        }
      if (success)
        return true;
      trialRef = -1;
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
      // The caller has already taken the subproblem's first solution, so this asks for the next.
      // The stack is empty again by now, since each fragment pops its state when it runs out.
      if (subproblem == nullptr || !subproblem->solve(false, context))
        return false;
      findFirst = true;
    }
}

// A fragment that succeeds hands over to the next one with findFirst set;
// one that fails sends the previous fragment on to its next solution.
bool
PreEquation::solveFragments(bool findFirst, int trialRef, RewritingContext& context, Vector<ConditionState*>& state)
{
  int nrFragments = condition.length();
  // An empty condition holds once per match: true at first, false when asked for another solution.
  if (nrFragments == 0)
    return findFirst;
  // A search for another solution resumes at the last fragment, whose state, if it has one, is on
  // top of the stack.
  int i = findFirst ? 0 : nrFragments - 1;
  for (;;)
    {
      if (RewritingContext::traceNeeded)
        {
          if (context.traceAbort())
            return false;
          context.traceBeginFragment(trialRef, this, i, findFirst);
        }
      // findFirst takes the result and so becomes the mode for the next fragment visited. If
      // fragment 1 fails, fragment 0 is asked for its next solution; if it finds one, fragment 1
      // starts afresh.
      findFirst = condition[i]->solve(findFirst, context, state);
      if (RewritingContext::traceNeeded)
        {
          // An abort may leave states on the stack; solveCondition deletes them.
          if (context.traceAbort())
            return false;
          context.traceEndFragment(trialRef, this, i, findFirst);
        }
      if (findFirst)
        {
          if (++i == nrFragments)
            return true;
        }
      else if (--i < 0)
        return false;
    }
}

void
PreEquation::cleanStack(Vector<ConditionState*>& state)
{
  for (int i = state.length() - 1; i >= 0; --i)
    delete state[i];
  // Emptying the stack matters: after an abort solveCondition has cleaned it already, and
  // checkCondition cleans it again.
  state.contractTo(0);
}

DagNode*
PreEquation::lhsDagForUnification()
{
  if (DagNode* d = lhsDag.getNode())
    return d;
  DagNode* d = lhs->termToDag(false);
  if (d->computeGroundSubtermSorts() == DagNode::UNIFICATION_UNSUPPORTED)
    {
      IssueWarning(static_cast<const LineNumber&>(*this)
                   << ": lefthand side of " << this
                   << " contains function symbols with nonvariable arguments that are not supported by unification.");
    }
  // The dag is kept even when unsupported symbols were found, so the warning is not repeated until
  // reset drops it.
  lhsDag.setNode(d);
  return d;
}

std::ostream&
operator<<(std::ostream& s, const PreEquation* statement)
{
  statement->print(s);
  return s;
}
