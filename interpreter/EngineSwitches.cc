// The engine switches set by the interpreter, and where they live.
#include "interpreter/EngineSwitches.hh"

#include "core/memory/DagMemory.hh"
#include "core/RewritingContext.hh"
#include "foundation/Diagnostics.hh"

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
  verboseEnabled = on;
}

bool
getVerboseFlag()
{
  return verboseEnabled;
}
