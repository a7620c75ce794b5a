// Moving dags up to the meta-level: a dag of a million operator nodes
// (sums and products over constants, and a prefix operator, every node
// distinct) is converted into its meta-term, and, for comparison, printed
// in mixfix form; then a dag of 2^40 tree nodes of which 41 are distinct.
// Prints the nodes per second of each and the ratio of the first two.
#include <chrono>
#include <cstdio>
#include <sstream>

#include "builtins/QuotedIdentifierSymbol.hh"
#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/PointerMap.hh"
#include "foundation/Token.hh"
#include "meta/MetaLevel.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"
#include "mixfix/SharedTokens.hh"
#include "theories/au/AU_Symbol.hh"
#include "theories/free/FreeSymbol.hh"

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

double
secondsSince(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int
main()
{
  SharedTokens::initialize();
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

  // The meta-signature's operators that terms need, of the prelude's
  // classes: identifiers, a free application and an associative list.
  QuotedIdentifierSymbol qid(Token::encode("<Qids>"));
  FreeSymbol* metaTerm = FreeSymbol::createSymbol(Token::encode("_[_]"), 2);
  AU_Symbol* metaArg = new AU_Symbol(Token::encode("_,_"), Vector<int>(), false, false, false);
  MetaLevel meta;
  meta.bindSymbolHook("qidSymbol", &qid);
  meta.bindSymbolHook("metaTermSymbol", metaTerm);
  meta.bindSymbolHook("metaArgSymbol", metaArg);

  constexpr int nrNodes = 1000000;
  int counter = 0;
  DagNode* dag = build(nrNodes, plus, times, g, constant, counter);

  constexpr int rounds = 5;
  double upSeconds = 0;
  for (int i = 0; i < rounds; ++i)
    {
      PointerMap qidMap(8);
      PointerMap dagMap(8);
      auto start = std::chrono::steady_clock::now();
      meta.upDagNode(dag, &m, qidMap, dagMap);
      upSeconds += secondsSince(start);
    }
  upSeconds /= rounds;

  unsigned flags = PrintState::DEFAULT_PRINT_FLAGS;
  PrintState::installPrintFlags(&flags);
  double printSeconds = 0;
  for (int i = 0; i < rounds; ++i)
    {
      std::ostringstream s;
      auto start = std::chrono::steady_clock::now();
      s << dag;
      printSeconds += secondsSince(start);
    }
  printSeconds /= rounds;
  PrintState::installPrintFlags(nullptr);

  std::printf("up-conversion: %d nodes in %.3f s: %.2f M nodes/s\n", nrNodes, upSeconds, nrNodes / upSeconds / 1e6);
  std::printf("pretty printer (mixfix): %d nodes in %.3f s: %.2f M nodes/s\n", nrNodes, printSeconds,
              nrNodes / printSeconds / 1e6);
  std::printf("up-conversion / printing speed: %.2f\n", printSeconds / upSeconds);

  // Sharing: 40 levels of sums of a node with itself.
  DagNode* shared = make(constant);
  for (int i = 0; i < 40; ++i)
    shared = make(plus, shared, shared);
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  auto start = std::chrono::steady_clock::now();
  meta.upDagNode(shared, &m, qidMap, dagMap);
  std::printf("a dag of 2^40 tree nodes, 41 distinct: %.6f s\n", secondsSince(start));
  delete metaArg;
  delete metaTerm;
  return 0;
}
