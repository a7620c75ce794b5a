// The loop shared by the commands that print their solutions one by one up
// to a limit (search, match, and the later enumerating commands).
//
// An abort stops it at once, printing nothing more; running out of
// solutions calls noMore with the number printed so far; an interrupt stops
// it after the solution in hand. The answer is whether it stopped at the
// limit, which is what makes the kept state continuable. A limit of NONE
// (-1) is no limit.
#ifndef QUIVE_INTERPRETER_SOLUTION_LOOP_HH
#define QUIVE_INTERPRETER_SOLUTION_LOOP_HH

#include <cstdint>

#include "interpreter/SignalHandlers.hh"
#include "interpreter/UserLevelRewritingContext.hh"

template<class FindNext, class NoMore, class Print>
bool
printSolutions(std::int64_t limit, int& solutionCount, FindNext findNext, NoMore noMore, Print print)
{
  for (std::int64_t i = 0; i != limit; ++i)
    {
      bool found = findNext();
      if (UserLevelRewritingContext::aborted())
        return false;
      if (!found)
        {
          noMore(solutionCount);
          return false;
        }
      print(++solutionCount);
      if (interrupted)
        return false;
    }
  return true;
}

#endif
