// Storage of the engine switches set by the interpreter.
#include "interpreter/EngineSwitches.hh"

#include <csignal>

namespace
{
volatile std::sig_atomic_t traceNeeded = 0;
bool showGcReport = false;
bool verboseFlag = false;
}

void
setTraceNeeded(bool needed)
{
  traceNeeded = needed;
}

bool
getTraceNeeded()
{
  return traceNeeded != 0;
}

void
setShowGcReport(bool on)
{
  showGcReport = on;
}

bool
getShowGcReport()
{
  return showGcReport;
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
