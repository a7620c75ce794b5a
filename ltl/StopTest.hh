// What the automaton constructions and the searches of the LTL subsystem
// ask between steps: true when the work is to be given up. Their size may
// be exponential in the formula, so the user's Control-C must be able to
// reach them; the operators make the test from the rewriting context, which
// lets the debugger in and answers whether the user aborted there. A null
// test never stops.
#ifndef QUIVE_LTL_STOP_TEST_HH
#define QUIVE_LTL_STOP_TEST_HH

#include <functional>

using StopTest = std::function<bool()>;

// The test once more, unless the work was given up already; the answer is
// remembered in `given up`.
inline bool
stopNow(const StopTest* test, bool& givenUp)
{
  if (!givenUp && test != nullptr && (*test)())
    givenUp = true;
  return givenUp;
}

#endif
