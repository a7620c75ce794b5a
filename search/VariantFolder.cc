// Folding variants: dropping the subsumed newcomers and evicting the
// retained variants a newcomer subsumes, with their descendants.
#include "search/VariantFolder.hh"

#include "core/DagNode.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/NatSet.hh"
#include "search/SubsumptionPatterns.hh"

// Keeps variants in a map by number, dropping a newcomer that a retained one subsumes and
// otherwise evicting what the newcomer subsumes. Each entry holds its own compiled patterns, so it
// can be tested against later newcomers without recompiling. Parent numbers link the entries: they
// shield a newcomer's ancestors, take down the descendants of an evicted entry and determine
// layers. Reading moves through ascending numbers from `lastReturned`.
VariantFolder::RetainedVariant::RetainedVariant(const Vector<DagNode*>& original)
  : variant(original),
    patterns(new SubsumptionPatterns(original, 0, original.length(), true))
{
  freeVariableCount = patterns->getFreeVariableCount();
}

VariantFolder::RetainedVariant::~RetainedVariant()
{
  delete patterns;
}

VariantFolder::~VariantFolder()
{
  for (auto& entry : mostGeneral)
    delete entry.second;
}

// Control-C ends the folding (the search that asked for it is over then):
// an interrupted test keeps what it could not judge.
bool
VariantFolder::addVariant(const Vector<DagNode*>& variant, int number, int parent)
{
  int length = variant.length();
  for (auto& entry : mostGeneral)
    {
      RetainedVariant* r = entry.second;
      // The count is compared first because `subsumes` reads one subject per pattern and would
      // index past the end of a shorter variant.
      if (r->patterns->getPatternCount() == length && r->patterns->subsumes(variant, 0))
        return false;
      if (interrupted)
        return false;
    }
  RetainedVariant* fresh = new RetainedVariant(variant);
  NatSet ancestors;
  for (int p = parent; p != -1;)
    {
      ancestors.insert(p);
      auto i = mostGeneral.find(p);
      // An ancestor no longer in the map has no record of its own parent, so the chain ends here.
      if (i == mostGeneral.end())
        break;
      p = i->second->parent;
    }
  NatSet evicted;
  for (auto i = mostGeneral.begin(); i != mostGeneral.end();)
    {
      RetainedVariant* r = i->second;
      bool evict = false;
      if (!ancestors.contains(i->first))
        {
          // One pass takes whole subtrees if parents have smaller numbers than their children:
          // once 3 is evicted, 5 with parent 3 goes untested, then 6 with parent 5. This clause
          // still applies after an interrupt, when no further test starts.
          evict = (r->parent != -1 && evicted.contains(r->parent)) ||
                  (!interrupted && r->variant.length() == length && fresh->patterns->subsumes(r->variant, 0));
        }
      if (evict)
        {
          evicted.insert(i->first);
          delete r;
          i = mostGeneral.erase(i);
        }
      else
        ++i;
    }
  fresh->parent = parent;
  if (parent != -1)
    {
      auto i = mostGeneral.find(parent);
      fresh->layer = i == mostGeneral.end() ? 0 : i->second->layer + 1;
    }
  // `number` must be unused: an entry already there would be overwritten without being deleted.
  mostGeneral[number] = fresh;
  return true;
}

const Vector<DagNode*>*
VariantFolder::describe(RetainedMap::const_iterator i, int& freeVariableCount, int* parent, bool* moreInLayer) const
{
  const RetainedVariant* r = i->second;
  freeVariableCount = r->freeVariableCount;
  if (parent != nullptr)
    *parent = r->parent;
  if (moreInLayer != nullptr)
    {
      auto next = std::next(i);
      *moreInLayer = next != mostGeneral.end() && next->second->layer == r->layer;
    }
  return &r->variant;
}

const Vector<DagNode*>*
VariantFolder::findNextVariant(int& freeVariableCount, int* number, int* parent, bool* moreInLayer)
{
  // The cursor is a number rather than an iterator, so it survives evictions: after 4, with 5
  // evicted, the next is 6.
  auto i = mostGeneral.upper_bound(lastReturned);
  if (i == mostGeneral.end())
    return nullptr;
  lastReturned = i->first;
  if (number != nullptr)
    *number = i->first;
  return describe(i, freeVariableCount, parent, moreInLayer);
}

const Vector<DagNode*>*
VariantFolder::getLastReturnedVariant(int& freeVariableCount, int* parent, bool* moreInLayer)
{
  // Finds nothing once a later newcomer has evicted the variant last returned.
  auto i = mostGeneral.find(lastReturned);
  if (i == mostGeneral.end())
    return nullptr;
  return describe(i, freeVariableCount, parent, moreInLayer);
}

void
VariantFolder::markReachableNodes()
{
  for (auto& entry : mostGeneral)
    {
      for (DagNode* d : entry.second->variant)
        d->mark();
    }
}
