// One-step narrowing: positions, rules and unifiers in turn.
#include "search/NarrowingSearchState.hh"

#include "core/DagNode.hh"
#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/Symbol.hh"
#include "search/NarrowingUnificationProblem.hh"

// Walks three nested loops, positions outermost, then rules, then unifiers, and keeps its place
// between calls in the inherited position cursor, ruleNr and stepProblem. The accessors read that
// same place, so they are meaningful only after findNextNarrowing has returned true and until it
// is called again.
NarrowingSearchState::NarrowingSearchState(RewritingContext* context,
                                           FreshVariableGenerator* generator,
                                           int variableFamily,
                                           int label,
                                           int flags,
                                           int minDepth,
                                           int maxDepth)
  : PositionState(context->root(), flags, minDepth, maxDepth),
    context(context),
    generator(generator),
    variableFamily(variableFamily),
    label(label)
{
  DagNode* root = context->root();
  if (!root->isGround())
    {
      // The numbering must start at the slot where NarrowingUnificationProblem::setUp places the
      // term's variables, since both sides index one substitution.
      int firstSlot = root->symbol()->getModule()->getMinimumSubstitutionSize();
      if (root->indexVariables(dagVariables, firstSlot))
        root->setGround();
    }
}

NarrowingSearchState::~NarrowingSearchState()
{
  delete stepProblem;
  delete context;
}

bool
NarrowingSearchState::findNextNarrowing()
{
  if (exhausted)
    return false;
  if (started)
    {
      // The rule tried last may have more unifiers, so they are drained before the loop below
      // moves to the next rule.
      if (stepProblem != nullptr)
        {
          if (stepProblem->findNextUnifier())
            return true;
          incomplete = incomplete || stepProblem->isIncomplete();
          delete stepProblem;
          stepProblem = nullptr;
        }
    }
  else
    {
      started = true;
      if (!findNextPosition())
        {
          exhausted = true;
          return false;
        }
    }
  for (;;)
    {
      DagNode* d = getCurrentDag();
      const Vector<Rule*>& rules = d->symbol()->getRules();
      int nrRules = rules.length();
      bool nonexecOk = (getFlags() & NONEXEC_OK) != 0;
      // Resumes after the rule tried last: -1 starts a new position at rule 0, while 2 goes on
      // with rule 3.
      for (++ruleNr; ruleNr < nrRules; ++ruleNr)
        {
          Rule* r = rules[ruleNr];
          if (r->hasCondition() || (r->isNonexec() && !nonexecOk) || (label != -1 && r->getLabel() != label))
            continue;
          stepProblem = new NarrowingUnificationProblem(r, d, dagVariables, generator, variableFamily);
          if (stepProblem->findNextUnifier())
            {
              // Only the move to another position is barred; the remaining unifiers and rules of
              // this one are still delivered.
              if (getFlags() & FIRST_NARROWING_POSITION)
                stopAfterThisPosition = true;
              return true;
            }
          incomplete = incomplete || stepProblem->isIncomplete();
          delete stepProblem;
          stepProblem = nullptr;
        }
      ruleNr = -1;
      if (stopAfterThisPosition || !findNextPosition())
        {
          exhausted = true;
          return false;
        }
    }
}

Rule*
NarrowingSearchState::getRule() const
{
  return getCurrentDag()->symbol()->getRules()[ruleNr];
}

Substitution*
NarrowingSearchState::getUnifier() const
{
  return stepProblem->getSolution();
}

DagNode*
NarrowingSearchState::getNarrowedDag(DagNode*& replacement) const
{
  Rule* rule = getRule();
  Substitution& unifier = *stepProblem->getSolution();
  replacement = rule->getRhsBuilder().construct(unifier);
  int firstTermSlot = stepProblem->getFirstTermSlot();
  // Runs only after the right-hand side is built, and changes the unifier in place. With 3
  // protected variables and first term slot 8, slots 3 to 7 are cleared, leaving the bindings of
  // rule and term variables intact.
  for (int i = rule->getNrProtectedVariables(); i < firstTermSlot; ++i)
    unifier.bind(i, nullptr);
  return rebuildAndInstantiateDag(replacement, unifier, firstTermSlot, stepProblem->getSlotCount() - 1);
}
