// Printing dags in mixfix syntax: a dag of a million operator nodes (sums
// and products that need parentheses here and there, and a prefix
// operator) is printed to a string stream in mixfix form, in prefix form
// and with reduction colours. Prints the characters and nodes written per
// second for each.
#include <chrono>
#include <cstdio>
#include <sstream>

#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Token.hh"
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
