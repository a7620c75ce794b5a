// Grouping the flex part into rigid blocks, matching a block at a place,
// and full matching: every placement of every block becomes a node of an
// AU_Subproblem, whose layers also hold the flex variables between blocks.
#include <climits>

#include "core/subproblems/LocalBinding.hh"
#include "core/subproblems/SubproblemCollector.hh"
#include "core/Term.hh"
#include "core/subproblems/VariableAbstractionSubproblem.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_ExtensionInfo.hh"
#include "theories/au/AU_LhsAutomaton.hh"
#include "theories/au/AU_Subproblem.hh"

// A block is a run of fixed-length entries together with the bound
// variables next to it whose values have a known length. A bound variable
// whose length is uncertain (a one-sided identity at an edge) closes the
// block and is left to the layers with two possible lengths.
void
AU_LhsAutomaton::buildRigidBlocks(Substitution& solution)
{
  rigidBlocks.contractTo(0);
  subjectsConsumed = 0;
  int lastFlex = flexPart.length() - 1;
  bool open = false;
  RigidBlock block{0, 0, 0, 0, -1};
  int variableCount = 0;
  auto closeBlock = [&](int end) {
    if (!open)
      return;
    block.end = end;
    block.leftVariableSubjectCount = variableCount;
    variableCount = 0;
    rigidBlocks.append(block);
    open = false;
  };
  auto openBlock = [&](int start) {
    if (!open)
      {
        block = RigidBlock{start, start, 0, 0, -1};
        open = true;
      }
  };
  AU_Symbol* s = topSymbol;
  for (int i = flexLeftIndex; i <= flexRightIndex;)
    {
      Subterm& f = flexPart[i];
      if (f.blockLength >= 1)
        {
          int n = f.blockLength;
          if (n > flexRightIndex - i + 1)
            n = flexRightIndex - i + 1;
          openBlock(i);
          block.blockSubjectCount += n;
          subjectsConsumed += n;
          i += n;
          continue;
        }
      f.boundMatchLength = -1;
      if (DagNode* value = solution.value(f.varIndex))
        {
          bool nasty = false;
          int g = s->countMatchedArguments(value, i == 0, i == lastFlex, nasty);
          subjectsConsumed += g;
          if (!nasty)
            {
              openBlock(i);
              block.blockSubjectCount += g;
            }
          else
            {
              closeBlock(i - 1);
              variableCount += g;
              f.boundMatchLength = g;
            }
        }
      else
        {
          closeBlock(i - 1);
          if (!f.mayTakeIdentity)
            {
              ++variableCount;
              ++subjectsConsumed;
            }
        }
      ++i;
    }
  closeBlock(flexRightIndex);
  rightVariableSubjectCount = variableCount;
}

// Runs are matched right to left. A run member that fails gives its own
// shift factor: the members after it in its run have matched, and what the
// factor skips is ruled out by exactly those facts. (The largest factor of
// the members met so far would not do: a member's factor says what its own
// failure rules out, and one that matched rules out nothing.) Any other
// failure allows a shift of 1.
AU_LhsAutomaton::Answer
AU_LhsAutomaton::matchRigidBlock(AU_DagNode* subject,
                                 const RigidBlock& block,
                                 int start,
                                 int& shiftFactor,
                                 Substitution& work,
                                 SubproblemCollector* subproblems)
{
  int position = start;
  for (int i = block.start; i <= block.end;)
    {
      const Subterm& f = flexPart[i];
      if (f.blockLength < 1)
        {
          if (!subject->consumeForward(work.value(f.varIndex), position, rightPos))
            return NO;
          ++i;
          continue;
        }
      int n = f.blockLength;
      if (n > block.end - i + 1)
        n = block.end - i + 1;
      if (position + n - 1 > rightPos)
        return NO;
      DagNode** args = subject->argArray() + position;
      for (int k = n - 1; k >= 0; --k)
        {
          const Subterm& m = flexPart[i + k];
          // The shift that this member's failure allows.
          shiftFactor = m.shiftFactor;
          DagNode* d = args[k];
          switch (m.type)
            {
            case VARIABLE:
              if (DagNode* value = work.value(m.varIndex))
                {
                  if (!d->equal(value))
                    return NO;
                }
              else
                {
                  if (!d->leq(m.sort))
                    return NO;
                  work.bind(m.varIndex, d);
                }
              break;
            case GROUND_ALIEN:
              if (m.groundTerm->compare(d) != 0)
                return NO;
              break;
            case NON_GROUND_ALIEN:
              {
                Subproblem* sp;
                if (!m.alienAutomaton->match(d, work, sp))
                  return NO;
                if (sp != nullptr)
                  {
                    if (subproblems == nullptr)
                      {
                        delete sp;
                        return UNDECIDED;
                      }
                    subproblems->add(sp);
                  }
                break;
              }
            }
        }
      position += n;
      i += n;
      shiftFactor = 1;
    }
  return YES;
}

bool
AU_LhsAutomaton::fullMatchRigidBlock(AU_DagNode* subject,
                                     Substitution& solution,
                                     const RigidBlock& block,
                                     int start,
                                     int& shiftFactor,
                                     Subproblem*& subproblem)
{
  local.copyFrom(solution);
  SubproblemCollector blockSubproblems;
  if (matchRigidBlock(subject, block, start, shiftFactor, local, &blockSubproblems) != YES)
    return false;
  subproblem = blockSubproblems.extract();
  return true;
}

bool
AU_LhsAutomaton::fullMatch(AU_DagNode* subject,
                           Substitution& solution,
                           SubproblemCollector& subproblems,
                           AU_ExtensionInfo* extensionInfo)
{
  int spare = rightPos - leftPos + 1 - subjectsConsumed;
  if (spare < 0)
    return false;
  int nrBlocks = rigidBlocks.length();
  AU_Subproblem* subproblem = new AU_Subproblem(subject, leftPos, rightPos, nrBlocks + 1, extensionInfo);
  //
  // The leftmost placement of each block, each after the one before it.
  //
  int position = leftPos;
  for (int k = 0; k < nrBlocks; ++k)
    {
      RigidBlock& b = rigidBlocks[k];
      int lowest = position + b.leftVariableSubjectCount;
      int shiftFactor;
      Subproblem* sp = nullptr;
      int s = lowest;
      for (;; s += shiftFactor)
        {
          if (s > lowest + spare)
            {
              delete subproblem;
              return false;
            }
          shiftFactor = 1;
          if (fullMatchRigidBlock(subject, solution, b, s, shiftFactor, sp))
            break;
        }
      b.firstMatch = s;
      subproblem->addNode(k, local.diffAsLocalBinding(solution), sp, s, s + b.blockSubjectCount - 1);
      position = s + b.blockSubjectCount;
      spare -= s - lowest;
    }
  subproblems.add(subproblem);
  //
  // The flex variables outside the blocks, layer by layer.
  //
  int layer = 0;
  bool afterBlockEntry = false;
  for (int i = flexLeftIndex; i <= flexRightIndex; ++i)
    {
      const Subterm& f = flexPart[i];
      bool blockEntry = f.blockLength >= 1 || (solution.value(f.varIndex) != nullptr && f.boundMatchLength < 0);
      if (blockEntry)
        {
          afterBlockEntry = true;
          continue;
        }
      if (afterBlockEntry)
        {
          ++layer;
          afterBlockEntry = false;
        }
      if (solution.value(f.varIndex) != nullptr)
        subproblem->addTopVariable(layer, f.varIndex, f.boundMatchLength - 1, f.boundMatchLength, f.sort);
      else
        {
          int lower = (f.mayTakeIdentity || f.identityBlocked) ? 0 : 1;
          subproblem->addTopVariable(layer, f.varIndex, lower, f.upperBound, f.sort);
          if (f.abstracted != nullptr)
            subproblems.add(new VariableAbstractionSubproblem(f.abstracted, f.varIndex, solution.getSize()));
        }
    }
  //
  // Every other placement of each block, from the last block back: a
  // block must leave room for the variables after it and start before the
  // rightmost start found for the block after it.
  //
  int limit = rightPos - rightVariableSubjectCount + 1;
  for (int k = nrBlocks - 1; k >= 0; --k)
    {
      RigidBlock& b = rigidBlocks[k];
      int maxStart = limit - b.blockSubjectCount;
      int rightmost = b.firstMatch;
      for (int s = b.firstMatch + 1; s <= maxStart;)
        {
          int shiftFactor = 1;
          Subproblem* sp = nullptr;
          if (fullMatchRigidBlock(subject, solution, b, s, shiftFactor, sp))
            {
              subproblem->addNode(k, local.diffAsLocalBinding(solution), sp, s, s + b.blockSubjectCount - 1);
              rightmost = s;
              ++s;
            }
          else
            s += shiftFactor;
        }
      limit = rightmost - b.leftVariableSubjectCount;
    }
  subproblem->complete();
  if (extensionInfo != nullptr)
    extensionInfo->setFilledByMatch(false);
  return true;
}
