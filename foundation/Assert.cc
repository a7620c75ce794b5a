// The report of a failed QUIVE_ASSERT in checked builds.
#include "foundation/Assert.hh"

#include <cstdio>
#include <cstdlib>

#ifndef NDEBUG
void
quiveAssertionFailed(const char* condition, const char* file, int line, const char* function)
{
  std::fflush(stdout);
  std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, condition);
  std::fflush(stderr);
  std::abort();
}
#endif
