// A rewrite search state shared by the application process that
// enumerates the rewrites of a rule application and by the processes and
// tasks that go on solving the conditions of those rewrites; the last
// holder to let go deletes it. It owns its rewriting context.
#ifndef QUIVE_STRATEGIES_SHARED_REWRITE_SEARCH_STATE_HH
#define QUIVE_STRATEGIES_SHARED_REWRITE_SEARCH_STATE_HH

#include <cstddef>

#include "search/RewriteSearchState.hh"
#include "strategies/SmallObjectPool.hh"

class SharedRewriteSearchState : public RewriteSearchState
{
public:
  // A counted reference to a shared state.
  class Ptr
  {
  public:
    explicit Ptr(SharedRewriteSearchState* state) : state(state) {}
    Ptr(const Ptr& other) : state(other.state) { ++state->refCount; }
    Ptr& operator=(const Ptr&) = delete;
    ~Ptr()
    {
      if (--state->refCount == 0)
        delete state;
    }

    SharedRewriteSearchState* operator->() const { return state; }
    SharedRewriteSearchState* get() const { return state; }

  private:
    SharedRewriteSearchState* const state;
  };

  SharedRewriteSearchState(RewritingContext* context, int label, int flags, int minDepth, int maxDepth)
    : RewriteSearchState(context, label, flags | OWNS_CONTEXT, minDepth, maxDepth),
      refCount(1)
  {
  }

  // One is made for every rule application.
  static void* operator new(std::size_t size) { return SmallObjectPool::allocate(size); }
  static void operator delete(void* block, std::size_t size) { SmallObjectPool::release(block, size); }

private:
  int refCount;
};

#endif
