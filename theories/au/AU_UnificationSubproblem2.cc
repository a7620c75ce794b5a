// Unification modulo associativity without identity, through the word
// system: abstraction into letters, the word system's solutions, and the
// unifiers built back from them.
#include "theories/au/AU_UnificationSubproblem2.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/TheorySolvedForm.hh"
#include "core/unification/UnificationContext.hh"
#include "core/variable/VariableDagNode.hh"
#include "foundation/Diagnostics.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_Symbol.hh"
#include "theories/au/WordLevel.hh"

// The word system is not created here because its size depends on the problems added later; the
// first solve builds it.
AU_UnificationSubproblem2::AU_UnificationSubproblem2(AU_Symbol* topSymbol)
  : topSymbol(topSymbol),
    wordSystem(nullptr),
    savedPendingState(0)
{
}

AU_UnificationSubproblem2::~AU_UnificationSubproblem2()
{
  delete wordSystem;
}

void
AU_UnificationSubproblem2::markReachableNodes()
{
  preSolveSubstitution.markBindings();
}

int
AU_UnificationSubproblem2::letterOf(DagNode* dag, const UnificationContext& solution)
{
  // Following the binding chain first gives variables bound to one another the same letter. The
  // letter is the position in subterms, so f(X, a, X) becomes the word 0 1 0 when X and a are the
  // first two subterms met.
  if (VariableDagNode* v = dynamic_cast<VariableDagNode*>(dag))
    dag = v->followBindingChain(solution);
  int nrSubterms = subterms.length();
  for (int i = 0; i < nrSubterms; ++i)
    {
      if (subterms[i]->equal(dag))
        return i;
    }
  subterms.append(dag);
  return nrSubterms;
}

Vector<int>
AU_UnificationSubproblem2::wordOf(AU_DagNode* dag, const UnificationContext& solution)
{
  int n = dag->nrArgs();
  Vector<int> word(0, n);
  for (int i = 0; i < n; ++i)
    word.append(letterOf(dag->getArgument(i), solution));
  return word;
}

void
AU_UnificationSubproblem2::addUnification(DagNode* lhs, DagNode* rhs, bool /* marked */, UnificationContext& solution)
{
  // The dag is converted because wordOf reads arguments from the array form. With the operator on
  // both sides the problem is an equation; otherwise the right side is taken as one letter that is
  // assigned the left word.
  AU_DagNode* l = AU_DagNode::toArrayForm(lhs);
  if (rhs->symbol() == topSymbol)
    {
      Vector<int> lhsWord = wordOf(l, solution);
      unifications.push_back(Unification{lhsWord, wordOf(AU_DagNode::toArrayForm(rhs), solution)});
    }
  else
    {
      int variable = letterOf(rhs, solution);
      assignments.push_back(Assignment{variable, wordOf(l, solution)});
    }
}

// A letter that stands for one term whose top symbol cannot change (a
// stable symbol, or a ground term) takes that symbol's index; a variable
// whose sort admits no list of two or more arguments may stand for one
// letter only.
void
AU_UnificationSubproblem2::buildWordSystem(const UnificationContext& solution)
{
  // The number of letters is fixed from here on, so each call of letterOf has to come before this
  // method.
  int nrLetters = subterms.length();
  wordSystem = new WordSystem(nrLetters, static_cast<int>(unifications.size()));
  WordLevel* level = wordSystem->getCurrent();
  Vector<int>& constraints = level->getConstraintMap();
  for (int i = 0; i < nrLetters; ++i)
    {
      DagNode* t = subterms[i];
      int constraint = WordLevel::NONE;
      if (VariableDagNode* v = dynamic_cast<VariableDagNode*>(t))
        {
          // A bound variable is judged by its binding. If that gives no fixed top symbol, the sort
          // of the variable can still limit it to one letter; failing both, the letter stays
          // unconstrained.
          DagNode* b = solution.value(v->getIndex());
          if (b != nullptr && (b->symbol()->isStable() || b->isGround()))
            constraint = b->symbol()->getIndexWithinModule();
          else if (topSymbol->sortBound(v->symbol()->getSort()) == 1)
            constraint = WordLevel::ELEMENT;
        }
      else if (t->symbol()->isStable() || t->isGround())
        constraint = t->symbol()->getIndexWithinModule();
      constraints[i] = constraint;
    }
  for (const Assignment& a : assignments)
    level->addAssignment(a.variable, a.value);
  int k = 0;
  for (const Unification& u : unifications)
    {
      WordLevel::Equation& e = level->getEquation(k++);
      e.lhs = u.lhs;
      e.rhs = u.rhs;
    }
}

bool
AU_UnificationSubproblem2::solve(bool findFirst, UnificationContext& solution, PendingUnificationStack& pending)
{
  if (findFirst)
    {
      // The order matters. The substitution is saved before lists are unbound, so that failure can
      // put them back. Unbinding may add letters and assignments, so it precedes the building of
      // the word system. The second copy is taken after unbinding, because that is the state the
      // unifiers start from.
      preSolveSubstitution.copyFrom(solution);
      // Bindings of variables to lists of this operator become assignments.
      solution.unbindDagsOf(topSymbol, [&](VariableDagNode* v, DagNode* b) {
        int variable = letterOf(v, solution);
        assignments.push_back(Assignment{variable, wordOf(AU_DagNode::toArrayForm(b), solution)});
      });
      buildWordSystem(solution);
      savedSubstitution.copyFrom(solution);
      savedPendingState = pending.checkPoint();
    }
  else
    {
      // The unifier handed out by the previous call is undone before the next word solution is
      // turned into one.
      pending.restoreToMark(savedPendingState);
      solution.restoreFrom(savedSubstitution);
    }
  for (;;)
    {
      int result = interrupted ? 0 : wordSystem->findNextSolution();
      // The incomplete flag is tested separately from success, because a result can carry it with
      // or without a solution.
      if (result & WordSystem::INCOMPLETE)
        pending.flagAsIncomplete(topSymbol);
      if (!(result & WordSystem::SUCCESS))
        {
          solution.restoreFrom(preSolveSubstitution);
          return false;
        }
      // A word solution may still fail when the subterms are unified with their words. Its partial
      // effects are then rolled back and the next word solution is tried.
      if (buildUnifier(solution, pending))
        return true;
      pending.restoreToMark(savedPendingState);
      solution.restoreFrom(savedSubstitution);
    }
}

bool
AU_UnificationSubproblem2::buildUnifier(UnificationContext& solution, PendingUnificationStack& pending)
{
  WordLevel* level = wordSystem->getCurrent();
  const Vector<WordLevel::Word>& words = level->getPartialSolution();
  int nrVariables = level->getNrVariables();
  // The table is cleared for each solution. It is filled on demand, so a variable that occurs in
  // the words of several letters gets one shared fresh variable, which is what ties those letters
  // together.
  freshVariables.resize(nrVariables);
  for (int i = 0; i < nrVariables; ++i)
    freshVariables[i] = nullptr;
  ConnectedComponent* kind = topSymbol->rangeComponent();
  auto freshVariable = [&](int k) {
    if (freshVariables[k] == nullptr)
      freshVariables[k] = solution.makeFreshVariable(kind);
    return freshVariables[k];
  };
  int nrLetters = subterms.length();
  for (int d = 0; d < nrLetters; ++d)
    {
      const WordLevel::Word& w = words[d];
      DagNode* s = subterms[d];
      DagNode* t;
      int n = w.length();
      // A word of one variable is that fresh variable itself, without a list around it. A word 3 5
      // becomes a list of the operator over the fresh variables for 3 and 5.
      if (n == 1)
        t = freshVariable(w[0]);
      else
        {
          AU_DagNode* list = new AU_DagNode(topSymbol, n);
          for (int i = 0; i < n; ++i)
            {
              DagNode* fresh = freshVariable(w[i]);
              list->argArray()[i] = fresh;
            }
          t = list;
        }
      // Returning here leaves some letters solved and others not; solve restores the context and
      // the pending stack.
      if (!(n == 1 ? s->computeSolvedForm(t, solution, pending) : bindOrSolve(s, t, solution, pending)))
        return false;
    }
  return true;
}
