// Matching a deque-form subject without converting it, for patterns whose
// flex part is one variable: the rigid entries are taken from the ends of a
// copy of the subject's deque value, and what is left becomes one dag for
// the variable.
#include "core/subproblems/SubproblemCollector.hh"
#include "core/Term.hh"
#include "theories/au/AU_DequeDagNode.hh"
#include "theories/au/AU_LhsAutomaton.hh"
#include "theories/au/AU_Symbol.hh"

// A rigid variable bound to a list of this symbol is left to the array
// matcher, which can compare it with several arguments at once.
AU_LhsAutomaton::Answer
AU_LhsAutomaton::dequeMatch(AU_DequeDagNode* subject, Substitution& solution, SubproblemCollector& subproblems)
{
  AU_StackDeque deque = subject->getDeque();
  int size = deque.getSize();
  if (size < patternMinLength || size > patternMaxLength)
    return NO;
  for (const Subterm& r : rigidPart)
    {
      if (r.type == VARIABLE)
        {
          DagNode* value = solution.value(r.varIndex);
          if (value != nullptr && value->symbol() == topSymbol)
            return UNDECIDED;
        }
    }
  int allowance = size;
  for (const Subterm& r : rigidPart)
    {
      DagNode* d;
      switch (r.type)
        {
        case GROUND_ALIEN:
          d = r.fromLeft ? deque.topLeft() : deque.topRight();
          if (r.groundTerm->compare(d) != 0)
            return NO;
          break;
        case NON_GROUND_ALIEN:
          {
            d = r.fromLeft ? deque.topLeft() : deque.topRight();
            Subproblem* sp;
            if (!r.alienAutomaton->match(d, solution, sp))
              return NO;
            subproblems.add(sp);
            break;
          }
        case VARIABLE:
          {
            DagNode* value = solution.value(r.varIndex);
            if (value == nullptr)
              {
                d = r.fromLeft ? deque.topLeft() : deque.topRight();
                if (!d->leq(r.sort))
                  return NO;
                solution.bind(r.varIndex, d);
                break;
              }
            if (value->symbol() == topSymbol)
              return UNDECIDED;
            if (topSymbol->isIdentity(value))
              continue;
            if (r.mayTakeIdentity)
              {
                if (allowance <= patternMinLength)
                  return NO;
                --allowance;
              }
            d = r.fromLeft ? deque.topLeft() : deque.topRight();
            if (!d->equal(value))
              return NO;
            break;
          }
        }
      if (r.fromLeft)
        deque.popLeft();
      else
        deque.popRight();
    }
  int left = deque.getSize();
  if (left > flexMaxLength)
    return NO;
  DagNode* rest;
  if (left == 0)
    {
      if (!topSymbol->hasIdentity())
        return NO;
      rest = topSymbol->getIdentityDag();
    }
  else if (left == 1)
    rest = deque.topLeft();
  else
    rest = new AU_DequeDagNode(topSymbol, deque);
  const Subterm& f = flexPart[0];
  if (DagNode* value = solution.value(f.varIndex))
    return value->equal(rest) ? YES : NO;
  solution.bind(f.varIndex, rest);
  if (f.abstracted != nullptr)
    {
      Subproblem* sp;
      if (!f.abstracted->match(rest, solution, sp))
        return NO;
      subproblems.add(sp);
      return YES;
    }
  Subproblem* sp;
  if (!rest->checkSortOrDefer(f.sort, sp))
    return NO;
  subproblems.add(sp);
  if (subject->isReduced() && rest->getSortIndex() != Sort::SORT_UNKNOWN)
    rest->setReduced();
  return YES;
}
