// The polymorphic base of resumable states (searches, unification and
// variant problems) that caches hold and delete through this base.
#ifndef QUIVE_CORE_CACHEABLE_STATE_HH
#define QUIVE_CORE_CACHEABLE_STATE_HH

class CacheableState
{
public:
  virtual ~CacheableState() = default;
};

#endif
