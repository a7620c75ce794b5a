// The suspended states of a meta-module's enumerating descent operations.
#include "meta/MetaOpCache.hh"

#include "core/CacheableState.hh"
#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "core/Symbol.hh"
#include "theories/free/FreeDagNode.hh"

MetaOpCache::MetaOpCache(int maxSize)
  : maxSize(maxSize)
{
}

MetaOpCache::~MetaOpCache()
{
  for (Item& i : items)
    {
      delete i.call;
      delete i.state;
    }
}

bool
MetaOpCache::sameProblem(DagNode* kept, DagNode* call)
{
  Symbol* s = call->symbol();
  if (kept->symbol() != s)
    return false;
  // Descent operators are free: their arguments are in order.
  FreeDagNode* k = static_cast<FreeDagNode*>(kept);
  FreeDagNode* c = static_cast<FreeDagNode*>(call);
  int last = s->getArity() - 1;
  for (int i = 1; i < last; ++i)
    {
      DagNode* a = k->getArgument(i);
      DagNode* b = c->getArgument(i);
      if (a != b && (a->symbol() != b->symbol() || a->compareArguments(b) != 0))
        return false;
    }
  return true;
}

void
MetaOpCache::insert(DagNode* descentCall, CacheableState* state, std::int64_t lastSolutionNr)
{
  int nrItems = items.length();
  if (nrItems < maxSize)
    items.expandTo(++nrItems);
  else
    {
      Item& oldest = items[nrItems - 1];
      delete oldest.call;
      delete oldest.state;
    }
  for (int i = nrItems - 1; i > 0; --i)
    items[i] = items[i - 1];
  // A copy of the call's node, not the node itself, which the built-in
  // replacement is about to overwrite with the answer.
  items[0] = {new DagRoot(descentCall->makeClone()), state, lastSolutionNr};
}

bool
MetaOpCache::getCachedState(DagNode* descentCall, CacheableState*& state, std::int64_t& lastSolutionNr)
{
  int nrItems = items.length();
  for (int i = 0; i < nrItems; ++i)
    {
      if (sameProblem(items[i].call->getNode(), descentCall))
        {
          delete items[i].call;
          state = items[i].state;
          lastSolutionNr = items[i].lastSolutionNr;
          for (int j = i + 1; j < nrItems; ++j)
            items[j - 1] = items[j];
          items.contractTo(nrItems - 1);
          return true;
        }
    }
  return false;
}
