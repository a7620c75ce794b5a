// The engine switches set by the interpreter, and where they live.
#include "interpreter/EngineSwitches.hh"

#include "core/DagMemory.hh"
#include "core/RewritingContext.hh"

namespace
{
bool verboseFlag = false;
}

void
setTraceNeeded(bool needed)
{
  RewritingContext::traceNeeded = needed;
}

bool
getTraceNeeded()
{
  return RewritingContext::traceNeeded;
}

void
setShowGcReport(bool on)
{
  DagMemory::setShowGcStatistics(on);
}

bool
getShowGcReport()
{
  return DagMemory::getShowGcStatistics();
}

void
setVerboseFlag(bool on)
{
  verboseFlag = on;
}

bool
getVerboseFlag()
{
  return verboseFlag;
}
