// Matching an associative pattern: the size check, the rigid part taken
// from the subject's ends, the flex entries the ends force, a lone flex
// variable taking what is left, and the hand-over to greedy or full
// matching.
#include <climits>

#include "core/subproblems/SubproblemCollector.hh"
#include "core/Term.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_DequeDagNode.hh"
#include "theories/au/AU_ExtensionInfo.hh"
#include "theories/au/AU_LhsAutomaton.hh"

inline bool
AU_LhsAutomaton::sortTest(DagNode* d, const Sort* sort) const
{
  return d->leq(sort);
}

// The result may be conditional: when returnedSubproblem is set, the match holds only if that
// subproblem can be solved. On failure, solution may keep bindings made by the rigid part or the
// forced ends, so the caller must not rely on its contents.
bool
AU_LhsAutomaton::match(DagNode* subject,
                       Substitution& solution,
                       Subproblem*& returnedSubproblem,
                       ExtensionInfo* extensionInfo)
{
  returnedSubproblem = nullptr;
  if (subject->symbol() != topSymbol)
    return collapsePossible && collapseMatch(subject, solution, returnedSubproblem, extensionInfo);
  if (static_cast<AU_BaseDagNode*>(subject)->isDeque())
    {
      AU_DequeDagNode* d = static_cast<AU_DequeDagNode*>(subject);
      if (matchStrategy == LONE_VARIABLE || matchStrategy == LONE_PURE_VARIABLE)
        {
          SubproblemCollector dequeSubproblems;
          Answer r = dequeMatch(d, solution, dequeSubproblems);
          if (r != UNDECIDED)
            {
              if (r == YES)
                returnedSubproblem = dequeSubproblems.extract();
              return r == YES;
            }
        }
      // The conversion happens in place, which is why the same subject pointer can be used as an
      // array node from here on.
      AU_DequeDagNode::convertDequeToArray(d);
    }
  SubproblemCollector subproblems;
  AU_DagNode* s = static_cast<AU_DagNode*>(subject);
  int n = s->nrArgs();
  if (n < patternMinLength || n > patternMaxLength)
    return false;
  leftPos = 0;
  rightPos = n - 1;
  flexLeftIndex = 0;
  flexRightIndex = flexPart.length() - 1;
  AU_ExtensionInfo* e = static_cast<AU_ExtensionInfo*>(extensionInfo);
  if (e == nullptr)
    {
      if (!matchRigidPart(s, solution, subproblems))
        return false;
      if (!flexPart.empty() && !checkForcedFlexEnds(s, solution, subproblems))
        return false;
      if (flexLeftIndex > flexRightIndex)
        {
          if (leftPos != rightPos + 1)
            return false;
          returnedSubproblem = subproblems.extract();
          return true;
        }
      // The entry left here is a variable: checkForcedFlexEnds settles or rejects each alien it
      // meets at an end and gets stuck on unbound variables alone.
      if (flexLeftIndex == flexRightIndex && !topSymbol->hasOneSidedId())
        {
          if (!matchLoneVariable(s, solution, subproblems))
            return false;
          returnedSubproblem = subproblems.extract();
          return true;
        }
    }
  buildRigidBlocks(solution);
  if (matchStrategy == GREEDY)
    {
      // Greedy matching binds into local, so an undecided answer leaves solution as the rigid part
      // left it, ready for fullMatch. NO is final, because greedy is chosen only where one
      // placement is as good as any other.
      local.copyFrom(solution);
      Answer r = greedyMatch(s, e);
      if (r == NO)
        return false;
      if (r == YES)
        {
          solution.copyFrom(local);
          greedyBindVariables(s, solution);
          if (e != nullptr)
            {
              e->setFilledByMatch(true);
              e->setExtraIdentity(false);
            }
          returnedSubproblem = subproblems.extract();
          return true;
        }
    }
  if (!fullMatch(s, solution, subproblems, e))
    return false;
  returnedSubproblem = subproblems.extract();
  return true;
}

bool
AU_LhsAutomaton::matchRigidPart(AU_DagNode* subject, Substitution& solution, SubproblemCollector& subproblems)
{
  for (const Subterm& r : rigidPart)
    {
      if (r.type == VARIABLE)
        {
          // A bound variable may stand for several arguments or none. The limit passed along keeps
          // flexMinLength arguments back for the flex part.
          if (DagNode* value = solution.value(r.varIndex))
            {
              bool ok = r.fromLeft ? subject->consumeForward(value, leftPos, rightPos - flexMinLength)
                                   : subject->consumeBackward(value, rightPos, leftPos + flexMinLength);
              if (!ok)
                return false;
              continue;
            }
        }
      // Taking one argument leaves rightPos - leftPos of them. With leftPos 2, rightPos 4 and
      // flexMinLength 3, only 2 would remain, so the match fails before an argument is taken.
      if (rightPos - leftPos < flexMinLength)
        return false;
      DagNode* d = subject->getArgument(r.fromLeft ? leftPos++ : rightPos--);
      switch (r.type)
        {
        case VARIABLE:
          if (!sortTest(d, r.sort))
            return false;
          solution.bind(r.varIndex, d);
          break;
        case GROUND_ALIEN:
          if (r.groundTerm->compare(d) != 0)
            return false;
          break;
        case NON_GROUND_ALIEN:
          {
            Subproblem* sp;
            if (!r.alienAutomaton->match(d, solution, sp))
              return false;
            subproblems.add(sp);
            break;
          }
        }
    }
  // The steps above keep the lower bound, so only the upper one is left to check: a surplus here
  // could not be absorbed by the flex part.
  return rightPos - leftPos + 1 <= flexMaxLength;
}

// Each end is examined in turn; an end whose entry cannot be settled is
// stuck until an alien matched at the other end may have bound what it
// needs. Matching stops with success once both ends are stuck or every
// flex entry is settled.
bool
AU_LhsAutomaton::checkForcedFlexEnds(AU_DagNode* subject, Substitution& solution, SubproblemCollector& subproblems)
{
  int needed = flexMinLength;
  // If the left end is an unbound variable X taking any number of arguments, it is stuck. When an
  // alien containing X then matches at the right end, it may bind X, so the left end's mark is
  // cleared and the next pass can consume X's value.
  bool stuck[2] = {false, false};
  for (;;)
    {
      for (int end = 0; end < 2; ++end)
        {
          if (flexLeftIndex > flexRightIndex)
            return true;
          bool matchedAlien = false;
          Answer r = forcedEnd(subject, solution, subproblems, end == 0, needed, matchedAlien);
          if (r == NO)
            return false;
          if (r == UNDECIDED)
            {
              if (stuck[1 - end])
                return true;
              stuck[end] = true;
            }
          else if (matchedAlien)
            stuck[1 - end] = false;
        }
    }
}

// YES means the entry was consumed and the flex index moved inwards. UNDECIDED is returned before
// positions, needed or bindings change, so the same end can be tried again later.
AU_LhsAutomaton::Answer
AU_LhsAutomaton::forcedEnd(AU_DagNode* subject,
                           Substitution& solution,
                           SubproblemCollector& subproblems,
                           bool leftEnd,
                           int& needed,
                           bool& matchedAlien)
{
  Subterm& f = flexPart[leftEnd ? flexLeftIndex : flexRightIndex];
  auto settle = [&]() {
    if (leftEnd)
      ++flexLeftIndex;
    else
      --flexRightIndex;
    return YES;
  };
  auto takeArgument = [&]() {
    return subject->getArgument(leftEnd ? leftPos++ : rightPos--);
  };
  if (f.type == VARIABLE)
    {
      if (DagNode* value = solution.value(f.varIndex))
        {
          // needed is the least number of arguments the unsettled flex entries must still get.
          // This entry counted for one of them unless it may take the identity, so its share is
          // removed before the limit for its value is worked out.
          if (!f.mayTakeIdentity)
            --needed;
          bool ok = leftEnd ? subject->consumeForward(value, leftPos, rightPos - needed)
                            : subject->consumeBackward(value, rightPos, leftPos + needed);
          return ok ? settle() : NO;
        }
      // Without a value, the entry is forced only if it takes exactly one argument; otherwise its
      // extent is a matter of choice.
      if (f.upperBound != 1 || f.mayTakeIdentity)
        return UNDECIDED;
      --needed;
      if (rightPos - leftPos < needed)
        return NO;
      DagNode* d = takeArgument();
      if (!sortTest(d, f.sort))
        return NO;
      solution.bind(f.varIndex, d);
      if (f.abstracted != nullptr)
        {
          Subproblem* sp;
          if (!f.abstracted->match(d, solution, sp))
            return NO;
          subproblems.add(sp);
        }
      return settle();
    }
  --needed;
  if (rightPos - leftPos < needed)
    return NO;
  DagNode* d = takeArgument();
  if (f.type == GROUND_ALIEN)
    return f.groundTerm->compare(d) == 0 ? settle() : NO;
  Subproblem* sp;
  if (!f.alienAutomaton->match(d, solution, sp))
    return NO;
  subproblems.add(sp);
  matchedAlien = true;
  return settle();
}

bool
AU_LhsAutomaton::matchLoneVariable(AU_DagNode* subject, Substitution& solution, SubproblemCollector& subproblems)
{
  Subterm& f = flexPart[flexLeftIndex];
  int k = rightPos - leftPos + 1;
  // The value must account for exactly the arguments left. If it covers 2 of 3, position stops one
  // short of rightPos + 1 and the match fails.
  if (DagNode* value = solution.value(f.varIndex))
    {
      int position = leftPos;
      return subject->consumeForward(value, position, rightPos) && position == rightPos + 1;
    }
  auto abstractedMatch = [&](DagNode* d) {
    Subproblem* sp;
    if (!f.abstracted->match(d, solution, sp))
      return false;
    subproblems.add(sp);
    return true;
  };
  if (k == 0)
    {
      // With no arguments left, the variable can stand only for the identity, and an abstracted
      // term must then match the identity as well.
      if (!f.mayTakeIdentity)
        return false;
      DagNode* id = topSymbol->getIdentityDag();
      solution.bind(f.varIndex, id);
      return f.abstracted == nullptr || abstractedMatch(id);
    }
  if (k == 1)
    {
      DagNode* d = subject->getArgument(leftPos);
      solution.bind(f.varIndex, d);
      if (f.abstracted != nullptr)
        return abstractedMatch(d);
      return sortTest(d, f.sort);
    }
  if (matchStrategy == LONE_PURE_VARIABLE)
    {
      DagNode** args = subject->argArray();
      // The sort is tested again only when the sort index changes between neighbours: for indices
      // 3, 3, 5 the second argument needs no test of its own.
      int lastSort = Sort::SORT_UNKNOWN;
      for (int i = leftPos; i <= rightPos; ++i)
        {
          int sortIndex = args[i]->getSortIndex();
          if (sortIndex != lastSort)
            {
              if (!sortTest(args[i], f.sort))
                return false;
              lastSort = sortIndex;
            }
        }
      AU_DagNode* d = subject->makeNormalRun(leftPos, k);
      // The run may be marked reduced because its arguments come from a reduced subject, but its
      // sort has to be computed first. With sort constraints this shortcut is not taken.
      if (subject->isReduced() && topSymbol->sortConstraintFree())
        {
          topSymbol->computeBaseSort(d);
          d->setReduced();
        }
      solution.bind(f.varIndex, d);
      return true;
    }
  AU_DagNode* d = subject->makeNormalRun(leftPos, k);
  solution.bind(f.varIndex, d);
  if (f.abstracted != nullptr)
    {
      d->setForm(AU_BaseDagNode::ARRAY_FRESH);
      return abstractedMatch(d);
    }
  Subproblem* sp;
  if (!d->checkSortOrDefer(f.sort, sp))
    return false;
  subproblems.add(sp);
  // A run whose sort is still unknown is not marked reduced, even if the subject is.
  if (subject->isReduced() && d->getSortIndex() != Sort::SORT_UNKNOWN)
    d->setReduced();
  return true;
}
