// Writing term elements to the XML command log: the dag of a million
// operator nodes of PrettyPrintBench (sums, products and a prefix
// operator), logged as the subject of a reduce command into a stream that
// only counts, beside the same dag printed in mixfix form for comparison.
// Prints the characters and nodes written per second for each.
#include <chrono>
#include <cstdio>
#include <ostream>
#include <streambuf>

#include "ArithmeticDag.hh"
#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Token.hh"
#include "interpreter/XmlCommandLog.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"

namespace
{

// A stream buffer that only counts what it is given, so that the figures
// are the writer's own and not those of a growing string or of a disk.
class CountingBuffer : public std::streambuf
{
public:
  std::size_t count = 0;

protected:
  int_type
  overflow(int_type c) override
  {
    if (c != traits_type::eof())
      ++count;
    return c;
  }
  std::streamsize
  xsputn(const char*, std::streamsize n) override
  {
    count += static_cast<std::size_t>(n);
    return n;
  }
};

template<class Write>
void
measure(const char* name, int nrNodes, Write write)
{
  CountingBuffer counter;
  std::ostream s(&counter);
  auto start = std::chrono::steady_clock::now();
  write(s);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %zu characters in %.3f s: %.1f M characters/s, %.1f M nodes/s\n", name, counter.count, seconds,
              counter.count / seconds / 1e6, nrNodes / seconds / 1e6);
}
}  // namespace

int
main()
{
  ArithmeticDag arithmetic;

  constexpr int nrNodes = 1000000;
  DagNode* dag = arithmetic.build(nrNodes);

  unsigned flags = PrintState::DEFAULT_PRINT_FLAGS;
  PrintState::installPrintFlags(&flags);
  measure("xml log", nrNodes, [dag](std::ostream& s) {
    XmlCommandLog log(s);
    log.logReduce(dag);
  });
  measure("mixfix", nrNodes, [dag](std::ostream& s) { s << dag; });
  PrintState::installPrintFlags(nullptr);
  return 0;
}
