// Writing term elements to the XML command log: the dag of a million
// operator nodes of PrettyPrintBench (sums, products and a prefix
// operator), logged as the subject of a reduce command into a stream that
// only counts, beside the same dag printed in mixfix form for comparison.
// Prints the characters and nodes written per second for each.
#include <chrono>
#include <cstdio>
#include <ostream>
#include <streambuf>

#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Token.hh"
#include "interpreter/XmlCommandLog.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"

namespace
{
Symbol*
declare(MixfixModule& m, const char* name, int arity, Sort* sort, int prec)
{
  SymbolType type;
  if (prec != -1)
    type.setFlags(SymbolType::PREC);
  Vector<Sort*> sorts;
  for (int i = 0; i <= arity; ++i)
    sorts.append(sort);
  Token t;
  t.tokenize(Token::encode(name), 1);
  bool first;
  return m.addOpDeclaration(t, sorts, type, Vector<int>(), NatSet(), prec, Vector<int>(), Vector<int>(), -1, first);
}

DagNode*
make(Symbol* s, DagNode* a = nullptr, DagNode* b = nullptr)
{
  Vector<DagNode*> args;
  if (a != nullptr)
    args.append(a);
  if (b != nullptr)
    args.append(b);
  return s->createDagNode(args);
}

// A tree of `nodes` operator nodes with the three operators in turn.
DagNode*
build(int nodes, Symbol* plus, Symbol* times, Symbol* g, Symbol* constant, int& counter)
{
  if (nodes <= 1)
    return make(constant);
  int kind = counter++ % 3;
  if (kind == 2)
    return make(g, build(nodes - 1, plus, times, g, constant, counter));
  int left = (nodes - 1) / 2;
  return make(kind == 0 ? plus : times,
              build(left, plus, times, g, constant, counter),
              build(nodes - 1 - left, plus, times, g, constant, counter));
}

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
  MixfixModule m(Token::encode("BENCH"), MixfixModule::FUNCTIONAL_MODULE);
  Sort* n = m.addSort(Token::encode("N"));
  m.closeSortSet();
  Symbol* constant = declare(m, "a", 0, n, -1);
  Symbol* plus = declare(m, "_+_", 2, n, 33);
  Symbol* times = declare(m, "_*_", 2, n, 31);
  Symbol* g = declare(m, "g", 1, n, -1);
  m.closeSignature();
  m.closeFixUps();
  m.closeTheory();

  constexpr int nrNodes = 1000000;
  int counter = 0;
  DagNode* dag = build(nrNodes, plus, times, g, constant, counter);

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
