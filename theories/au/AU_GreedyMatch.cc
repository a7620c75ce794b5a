// Greedy matching: every block at its leftmost place and every flex
// variable taking subjects greedily, testing only argument sorts. It is
// used only where one such match is as good as any; an answer it cannot
// give (a placement it will not search for) is left to full matching.
#include "core/subproblems/SubproblemCollector.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_ExtensionInfo.hh"
#include "theories/au/AU_LhsAutomaton.hh"

// A NO is final: there are too few subjects, or no start within the spare fits the block.
// UNDECIDED is returned when an alien match leaves a subproblem, or when the variables beside an
// accepted block cannot share its run, since another placement might still succeed. Block bindings
// collect in local; the runs given to flex variables are only noted in their entries, for
// greedyBindVariables to bind.
AU_LhsAutomaton::Answer
AU_LhsAutomaton::greedyMatch(AU_DagNode* subject, AU_ExtensionInfo* extensionInfo)
{
  // The spare counts subjects beyond the least the flex part needs. For X a Y on five subjects,
  // where neither variable takes the identity, three are consumed and two are spare, so the block
  // for a may start at offsets 1 to 3.
  int spare = rightPos - leftPos + 1 - subjectsConsumed;
  if (spare < 0)
    return NO;
  int position = leftPos;
  int nextFlex = flexLeftIndex;
  int nrBlocks = rigidBlocks.length();
  for (int k = 0; k < nrBlocks; ++k)
    {
      if (spare < 0)
        return NO;
      RigidBlock& b = rigidBlocks[k];
      int lowest = position + b.leftVariableSubjectCount;
      int s = lowest;
      for (int shiftFactor;; s += shiftFactor)
        {
          if (s > lowest + spare)
            return NO;
          // A failed attempt may already have bound variables, so each start works on a fresh
          // copy, and local receives only the bindings of an accepted placement. Later blocks then
          // see those bindings.
          scratch.copyFrom(local);
          // Not every failure sets the factor: a bound variable at the head of a block can fail
          // before any run member is met. The reset makes the search then advance by one.
          shiftFactor = 1;
          Answer r = matchRigidBlock(subject, b, s, shiftFactor, scratch, nullptr);
          if (r == UNDECIDED)
            return UNDECIDED;
          if (r == YES)
            break;
        }
      local.copyFrom(scratch);
      // These are the entries between the previous block and this one, with the subjects between
      // them. The shift beyond the lowest start is exactly what they have to absorb. Only the
      // first block can have the left extension before it.
      if (!greedyMatchVariables(subject,
                                nextFlex,
                                b.start - 1,
                                position,
                                s - 1,
                                s - lowest,
                                k == 0 && extensionInfo != nullptr,
                                false,
                                extensionInfo))
        return UNDECIDED;
      b.firstMatch = s;
      nextFlex = b.end + 1;
      position = s + b.blockSubjectCount;
      spare -= s - lowest;
    }
  // What follows the last block goes up to rightPos. The left extension belongs here only when
  // there was no block to settle it earlier.
  if (!greedyMatchVariables(subject,
                            nextFlex,
                            flexRightIndex,
                            position,
                            rightPos,
                            rightPos - position + 1 - rightVariableSubjectCount,
                            extensionInfo != nullptr && nrBlocks == 0,
                            extensionInfo != nullptr,
                            extensionInfo))
    return UNDECIDED;
  return YES;
}

// The entries take one subject each (none when they may take the identity
// and the next subject does not suit them), a subject of the wrong sort
// going to the entry before; the last entry takes what is left. The spare
// is the number of subjects beyond one per entry that cannot take the
// identity.
bool
AU_LhsAutomaton::greedyMatchVariables(AU_DagNode* subject,
                                      int firstEntry,
                                      int lastEntry,
                                      int firstSubject,
                                      int lastSubject,
                                      int spare,
                                      bool leftExtend,
                                      bool rightExtend,
                                      AU_ExtensionInfo* extensionInfo)
{
  int count = lastSubject - firstSubject + 1;
  int nrSubjects = subject->nrArgs();
  if (count == 0)
    {
      // An empty run suits only entries that may take the identity. Ending one place before its
      // start gives such an entry length 0, which greedyBindVariables turns into the identity.
      for (int i = firstEntry; i <= lastEntry; ++i)
        {
          Subterm& f = flexPart[i];
          if (!f.mayTakeIdentity)
            return false;
          f.firstSubject = firstSubject;
          f.lastSubject = firstSubject - 1;
        }
      if (leftExtend)
        extensionInfo->setFirst(firstSubject);
      if (rightExtend)
        {
          extensionInfo->setLast(nrSubjects - 1);
          extensionInfo->setWholeMatched(extensionInfo->getFirst() == 0);
        }
      return true;
    }
  DagNode** args = subject->argArray();
  int e = firstSubject;
  bool leftPending = leftExtend;
  for (int i = firstEntry; i <= lastEntry; ++i)
    {
      Subterm& f = flexPart[i];
      if (!f.mayTakeIdentity)
        {
          // With no spare left, each remaining subject is reserved for an entry that needs one, so
          // none can be passed back. For X Y on p q r the spare is 1: X takes p, q does not suit Y
          // but suits X, so X ends with p q and Y takes r.
          while (!args[e]->leq(f.sort))
            {
              if (spare == 0)
                return false;
              if (!leftPending)
                {
                  if (i == firstEntry)
                    return false;
                  Subterm& previous = flexPart[i - 1];
                  if (!args[e]->leq(previous.sort))
                    return false;
                  previous.lastSubject = e;
                }
              --spare;
              ++e;
            }
          if (leftPending)
            {
              extensionInfo->setFirst(e);
              leftPending = false;
            }
          f.firstSubject = e;
          f.lastSubject = e;
          ++e;
        }
      else if (spare == 0 || !args[e]->leq(f.sort))
        {
          f.firstSubject = e;
          f.lastSubject = e - 1;
        }
      else
        {
          if (leftPending)
            {
              extensionInfo->setFirst(e);
              leftPending = false;
            }
          f.firstSubject = e;
          f.lastSubject = e;
          --spare;
          ++e;
        }
    }
  // No entry has taken a subject, so the left extension holds the whole run and first is the place
  // just after it. Before a first block, that is where the block starts.
  if (leftPending)
    {
      extensionInfo->setFirst(firstSubject + count);
      return true;
    }
  if (lastEntry >= firstEntry)
    {
      Subterm& last = flexPart[lastEntry];
      // Each entry has had its turn, so the surplus can go only to the last one. A subject of the
      // wrong sort ends the match there if a right extension can hold the rest, and otherwise
      // fails.
      for (; spare > 0; --spare, ++e)
        {
          if (!args[e]->leq(last.sort))
            {
              if (!rightExtend)
                return false;
              break;
            }
        }
      last.lastSubject = e - 1;
    }
  else if (spare > 0 && !rightExtend)
    return false;
  if (rightExtend)
    {
      extensionInfo->setLast(e - 1);
      extensionInfo->setWholeMatched(extensionInfo->getFirst() == 0 && e == nrSubjects);
    }
  return true;
}

// To be called after greedyMatch has answered YES, since it reads the runs noted in the entries.
// Variables that already have a value keep it, and entries of fixed-length runs are skipped.
void
AU_LhsAutomaton::greedyBindVariables(AU_DagNode* subject, Substitution& solution)
{
  for (int i = flexLeftIndex; i <= flexRightIndex;)
    {
      Subterm& f = flexPart[i];
      if (f.blockLength >= 1)
        {
          i += f.blockLength;
          continue;
        }
      ++i;
      if (solution.value(f.varIndex) != nullptr)
        continue;
      int length = f.lastSubject - f.firstSubject + 1;
      DagNode* d;
      if (length == 0)
        d = topSymbol->getIdentityDag();
      else if (length == 1)
        d = subject->getArgument(f.firstSubject);
      else
        {
          AU_DagNode* run = subject->makeNormalRun(f.firstSubject, length);
          // The run is marked reduced only along with a computed sort, and only if the subject is
          // itself reduced. With sort constraints the base sort need not be the final one, so the
          // run is then left unmarked.
          if (subject->isReduced() && topSymbol->sortConstraintFree())
            {
              topSymbol->computeBaseSort(run);
              run->setReduced();
            }
          d = run;
        }
      solution.bind(f.varIndex, d);
    }
}
