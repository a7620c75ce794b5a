// The suspended states of the enumerating descent operations of one
// meta-module: a request for a later solution of a problem asked lately
// resumes the search that gave the earlier one instead of starting again.
//
// Each item holds a root of a shallow copy of the descent call it answered
// (the same top symbol and argument dags), the state that answered it
// (owned) and the number of the last solution that state gave. A call
// finds an item when it has the same operator and equal arguments but for
// the first (the meta-module, which is this cache's module anyway) and the
// last (the solution number); the item then leaves the cache and its state
// goes back to the caller.
//
// Invariant: at most maxSize items, most recent first. Searched linearly:
// there are never more than a few.
#ifndef QUIVE_META_META_OP_CACHE_HH
#define QUIVE_META_META_OP_CACHE_HH

#include <cstdint>

#include "foundation/Vector.hh"

class CacheableState;
class DagNode;
class DagRoot;

class MetaOpCache
{
public:
  static constexpr int DEFAULT_SIZE = 4;

  explicit MetaOpCache(int maxSize = DEFAULT_SIZE);
  MetaOpCache(const MetaOpCache&) = delete;
  MetaOpCache& operator=(const MetaOpCache&) = delete;
  ~MetaOpCache();

  // The state has just given solution lastSolutionNr for `descentCall`:
  // kept in front, the oldest item deleted when the cache is full.
  void insert(DagNode* descentCall, CacheableState* state, std::int64_t lastSolutionNr);
  // The state kept for a call like `descentCall`, handed back to the
  // caller (who owns it again) with the number of its last solution;
  // false, changing nothing, when there is none.
  bool getCachedState(DagNode* descentCall, CacheableState*& state, std::int64_t& lastSolutionNr);
  int getNrItems() const { return items.length(); }

private:
  struct Item
  {
    DagRoot* call;
    CacheableState* state;
    std::int64_t lastSolutionNr;
  };

  // Whether a kept call and a new one ask for the same problem.
  static bool sameProblem(DagNode* kept, DagNode* call);

  const int maxSize;
  Vector<Item> items;
};

#endif
