// ObjectSystemRewritingContext: what the collector must keep alive.
#include "objects/ObjectSystemRewritingContext.hh"

void
ObjectSystemRewritingContext::markReachableNodes()
{
  RewritingContext::markReachableNodes();
}
