// Keeping the most general unifiers of variant narrowing steps.
#include "search/UnifierFilter.hh"

#include "core/DagNode.hh"
#include "foundation/Diagnostics.hh"
#include "search/SubsumptionPatterns.hh"

UnifierFilter::KeptUnifier::KeptUnifier(const Substitution& original, const Vector<DagNode*>& interesting)
  : patterns(new SubsumptionPatterns(interesting, 0, interesting.length(), false))
{
  unifier.copyFrom(original);
}

UnifierFilter::KeptUnifier::~KeptUnifier()
{
  delete patterns;
}

UnifierFilter::UnifierFilter(int firstInterestingSlot, int interestingCount)
  : firstInterestingSlot(firstInterestingSlot),
    interestingCount(interestingCount)
{
}

UnifierFilter::~UnifierFilter()
{
  for (KeptUnifier* k : retained)
    delete k;
}

// Each newcomer is tested against every retained unifier, and each test
// may be long: Control-C ends the filtering (the search that asked for it
// is over then), and an interrupted test keeps what it could not judge.
void
UnifierFilter::addUnifier(const Substitution& unifier, int positionIndex, int equationIndex)
{
  if (interrupted)
    return;
  scratch.resize(interestingCount);
  for (int i = 0; i < interestingCount; ++i)
    scratch[i] = unifier.value(firstInterestingSlot + i);
  for (KeptUnifier* k : retained)
    {
      if (k->patterns->subsumes(scratch, 0))
        return;
      if (interrupted)
        return;
    }
  KeptUnifier* fresh = new KeptUnifier(unifier, scratch);
  fresh->positionIndex = positionIndex;
  fresh->equationIndex = equationIndex;
  Vector<DagNode*> others(interestingCount);
  for (auto i = retained.begin(); i != retained.end() && !interrupted;)
    {
      for (int j = 0; j < interestingCount; ++j)
        others[j] = (*i)->unifier.value(firstInterestingSlot + j);
      if (fresh->patterns->subsumes(others, 0))
        {
          delete *i;
          i = retained.erase(i);
        }
      else
        ++i;
    }
  retained.push_back(fresh);
}

bool
UnifierFilter::nextRetainedUnifier(Substitution*& unifier, int& positionIndex, int& equationIndex)
{
  if (!started)
    {
      started = true;
      nextRetained = retained.begin();
    }
  if (nextRetained == retained.end())
    return false;
  KeptUnifier* k = *nextRetained;
  ++nextRetained;
  unifier = &k->unifier;
  positionIndex = k->positionIndex;
  equationIndex = k->equationIndex;
  return true;
}

void
UnifierFilter::markReachableNodes()
{
  for (KeptUnifier* k : retained)
    k->unifier.markBindings();
  for (DagNode* d : scratch)
    {
      if (d != nullptr)
        d->mark();
    }
}
