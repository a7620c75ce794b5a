// Matching a statement at the current position, with its condition.
#include "search/SearchState.hh"

#include "core/statements/ConditionState.hh"
#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "core/LhsAutomaton.hh"
#include "core/statements/PreEquation.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"

// Solves one statement at a time against the dag at the current position. findFirstSolution
// discards the previous match, seeds the substitution, then runs the automaton, the subproblem and
// the condition in that order; findNextSolution backtracks through the same saved state. The
// solution itself lives in the context's substitution, so asking for another one overwrites it.
SearchState::SearchState(RewritingContext* context, int flags, int minDepth, int maxDepth)
  : PositionState(context->root(), flags, minDepth, maxDepth),
    context(context),
    statement(nullptr),
    subproblem(nullptr),
    trial(-1)
{
}

SearchState::~SearchState()
{
  clearConditionStates();
  delete subproblem;
  if (getFlags() & OWNS_SUBSTITUTION)
    {
      for (Term* t : initialVariables)
        t->deepSelfDestruct();
      for (DagRoot* r : initialValues)
        delete r;
    }
  if (getFlags() & OWNS_CONTEXT)
    delete context;
}

void
SearchState::clearConditionStates()
{
  for (int i = conditionStates.length() - 1; i >= 0; --i)
    delete conditionStates[i];
  conditionStates.contractTo(0);
}

bool
SearchState::initSubstitution(const VariableInfo& variableInfo)
{
  // With nothing given beforehand, a statement is usable only if matching binds all its variables.
  if (initialVariables.empty())
    return variableInfo.getUnboundVariables().empty();
  NatSet bound;
  int nrVariables = variableInfo.getNrRealVariables();
  int nrInitial = initialVariables.length();
  for (int i = 0; i < nrInitial; ++i)
    {
      VariableTerm* given = static_cast<VariableTerm*>(initialVariables[i]);
      for (int j = 0; j < nrVariables; ++j)
        {
          VariableTerm* v = static_cast<VariableTerm*>(variableInfo.index2Variable(j));
          // Variables are paired by symbol and name because the statement numbers its own
          // variables. A given variable that the statement lacks is ignored.
          if (v->symbol() == given->symbol() && v->id() == given->id())
            {
              context->bind(j, initialValues[i]->getNode());
              bound.insert(j);
              break;
            }
        }
    }
  return bound.containsAll(variableInfo.getUnboundVariables());
}

bool
SearchState::findFirstSolution(PreEquation* newStatement, LhsAutomaton* automaton)
{
  clearConditionStates();
  delete subproblem;
  subproblem = nullptr;
  // Cleared before any test can fail, so that after a failed attempt findNextSolution answers
  // false instead of resuming an older match.
  statement = nullptr;
  DagNode* subject = getCurrentDag();
  if (newStatement->getLhs()->getComponent() != subject->symbol()->rangeComponent())
    return false;
  // Clearing must come before initSubstitution, whose bindings it would otherwise wipe, and before
  // matching, which would otherwise see the bindings of an earlier statement.
  context->clear(newStatement->getNrProtectedVariables());
  if (!initSubstitution(*newStatement))
    return false;
  if (!automaton->match(subject, *context, subproblem, getExtension()))
    return false;
  // A null subproblem means the automaton settled the match alone; otherwise its bindings are
  // complete only once the subproblem is solved.
  if (subproblem != nullptr && !subproblem->solve(true, *context))
    return false;
  if (newStatement->hasCondition() && !(getFlags() & NO_CONDITION)
      && !newStatement->solveCondition(true, subject, *context, subproblem, trial, conditionStates))
    return false;
  statement = newStatement;
  return true;
}

bool
SearchState::findNextSolution()
{
  if (statement == nullptr)
    return false;
  // The same test as in findFirstSolution, so that a condition is resumed only if it was started.
  // The subproblem is passed along so that other matches can be tried when the condition has no
  // more solutions.
  if (statement->hasCondition() && !(getFlags() & NO_CONDITION))
    return statement->solveCondition(false, getCurrentDag(), *context, subproblem, trial, conditionStates);
  // Without a subproblem the match had a single solution, which has already been given.
  return subproblem != nullptr && subproblem->solve(false, *context);
}
