// Printing dags in mixfix syntax: a dag of a million operator nodes (sums
// and products that need parentheses here and there, and a prefix
// operator) is printed to a string stream in mixfix form, in prefix form
// and with reduction colours. Prints the characters and nodes written per
// second for each.
#include <chrono>
#include <cstdio>
#include <sstream>

#include "ArithmeticDag.hh"
#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Token.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"

int
main()
{
  ArithmeticDag arithmetic;

  constexpr int nrNodes = 1000000;
  DagNode* dag = arithmetic.build(nrNodes);

  unsigned flags = PrintState::DEFAULT_PRINT_FLAGS;
  PrintState::installPrintFlags(&flags);
  const struct
  {
    const char* name;
    unsigned flags;
  } modes[] = {
    {"mixfix", PrintState::DEFAULT_PRINT_FLAGS},
    {"prefix", PrintState::DEFAULT_PRINT_FLAGS & ~PrintState::PF_MIXFIX},
    {"colour", PrintState::DEFAULT_PRINT_FLAGS | PrintState::PF_COLOR},
  };
  for (const auto& mode : modes)
    {
      flags = mode.flags;
      std::ostringstream s;
      auto start = std::chrono::steady_clock::now();
      s << dag;
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("%s: %zu characters in %.3f s: %.1f M characters/s, %.1f M nodes/s\n", mode.name, s.str().size(),
                  seconds, s.str().size() / seconds / 1e6, nrNodes / seconds / 1e6);
    }
  PrintState::installPrintFlags(nullptr);
  return 0;
}
