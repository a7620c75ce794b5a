// Breadth-first positions of a dag and rebuilding around a replacement.
#include "search/PositionState.hh"

#include "core/DagNode.hh"
#include "core/ExtensionInfo.hh"
#include "core/Substitution.hh"

PositionState::PositionState(DagNode* top, int flags, int minDepth, int maxDepth)
  : flags(flags),
    minDepth(minDepth),
    maxDepth(maxDepth),
    extensionInfo(nullptr),
    extensionReady(true),
    lastExpanded(-1),
    current(-1)
{
  positions.append(RedexPosition(top, -1, -1, 0));
  depths.append(0);
}

PositionState::~PositionState()
{
  delete extensionInfo;
}

// Positions are expanded only once every position found so far has been
// returned, so a dag is expanded after its own rules were tried: the
// UNREWRITABLE mark that decides UNSTACKABLE is already there.
bool
PositionState::expandNextEntry()
{
  for (;;)
    {
      int nrPositions = positions.length();
      if (lastExpanded + 1 == nrPositions)
        return false;
      ++lastExpanded;
      int depth = depths[lastExpanded];
      if (depth >= maxDepth)
        continue;
      DagNode* d = positions[lastExpanded].getNode();
      d->stackArguments(positions, lastExpanded, (flags & SKIP_FROZEN) != 0);
      int newLength = positions.length();
      if (newLength == nrPositions)
        {
          if ((flags & MARK_UNSTACKABLE) && d->isUnrewritable())
            d->setUnstackable();
          continue;
        }
      depths.expandTo(newLength);
      for (int i = nrPositions; i < newLength; ++i)
        depths[i] = depth + 1;
      return true;
    }
}

// Marking on expansion flags a dag whose arguments were flagged before it
// was expanded, which in breadth-first order are only those seen in earlier
// searches: a deep unrewritable dag would become unstackable one level per
// search. Once every position has been tried, the positions are walked
// bottom up, so that each dag whose arguments all became unstackable in
// this search is flagged too.
void
PositionState::markUnstackablePositions()
{
  static Vector<RedexPosition> scratch;
  bool skipFrozen = (flags & SKIP_FROZEN) != 0;
  for (int i = positions.length() - 1; i >= 0; --i)
    {
      DagNode* d = positions[i].getNode();
      if (d->isUnstackable() || !d->isUnrewritable() || depths[i] >= maxDepth)
        continue;
      scratch.contractTo(0);
      d->stackArguments(scratch, 0, skipFrozen);
      if (scratch.empty())
        d->setUnstackable();
    }
}

bool
PositionState::findNextPosition()
{
  for (;;)
    {
      int next = current + 1;
      if (next == positions.length() && !expandNextEntry())
        {
          if (flags & MARK_UNSTACKABLE)
            markUnstackablePositions();
          return false;
        }
      current = next;
      if (depths[current] < minDepth)
        continue;
      if (maxDepth >= 0)
        {
          delete extensionInfo;
          extensionInfo = nullptr;
          extensionReady = false;
        }
      return true;
    }
}

ExtensionInfo*
PositionState::getExtension()
{
  if (!extensionReady)
    {
      extensionInfo = getCurrentDag()->makeExtensionInfo();
      extensionReady = true;
    }
  return extensionInfo;
}

std::pair<DagNode*, DagNode*>
PositionState::rebuildDag(DagNode* replacement, ExtensionInfo* extension, int positionIndex) const
{
  if (extension != nullptr && !extension->isWholeMatched())
    replacement = positions[positionIndex].getNode()->partialConstruct(replacement, extension);
  DagNode* newTop = replacement;
  for (int i = positionIndex;;)
    {
      int parent = positions[i].getParentIndex();
      if (parent == -1)
        break;
      newTop = positions[parent].getNode()->copyWithReplacement(positions[i].getArgIndex(), newTop);
      i = parent;
    }
  return {newTop, replacement};
}

// The dag's own variables are bound by the unifier; a binding that is not
// reduced goes in as a copy of its eager unreduced part, so that reducing
// the new dag changes nothing else that shares the binding.
DagNode*
PositionState::rebuildAndInstantiateDag(DagNode* replacement,
                                        Substitution& substitution,
                                        int firstVariable,
                                        int lastVariable,
                                        int positionIndex) const
{
  if (positionIndex == -1)
    positionIndex = current;
  if (positions[positionIndex].getParentIndex() == -1)
    return replacement;
  Vector<DagNode*> eagerCopies(lastVariable + 1);
  for (int i = 0; i < firstVariable; ++i)
    eagerCopies[i] = nullptr;
  for (int i = firstVariable; i <= lastVariable; ++i)
    {
      DagNode* original = substitution.value(i);
      DagNode* copy = original;
      if (original != nullptr && !original->isReduced())
        {
          if (original->isCopied())
            copy = original->getForwardingPointer();
          else
            {
              copy = original->copyEagerUnreduced();
              original->setForwardingPointer(copy);
            }
        }
      eagerCopies[i] = copy;
    }
  for (int i = firstVariable; i <= lastVariable; ++i)
    {
      DagNode* original = substitution.value(i);
      if (original != nullptr && original->isCopied())
        {
          original->restoreFromCopy();
          original->clearCopyPointers();
        }
    }
  DagNode* newTop = replacement;
  for (int i = positionIndex;;)
    {
      int parent = positions[i].getParentIndex();
      if (parent == -1)
        break;
      newTop = positions[parent].getNode()->instantiateWithReplacement(substitution, &eagerCopies,
                                                                       positions[i].getArgIndex(), newTop);
      i = parent;
    }
  return newTop;
}
