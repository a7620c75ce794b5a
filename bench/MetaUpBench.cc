// Moving dags up to the meta-level: a dag of a million operator nodes
// (sums and products over constants, and a prefix operator, every node
// distinct) is converted into its meta-term, and, for comparison, printed
// in mixfix form; then a dag of 2^40 tree nodes of which 41 are distinct.
// Prints the nodes per second of each and the ratio of the first two.
#include <chrono>
#include <cstdio>
#include <sstream>

#include "ArithmeticDag.hh"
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
  ArithmeticDag arithmetic;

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
  DagNode* dag = arithmetic.build(nrNodes);

  constexpr int rounds = 5;
  double upSeconds = 0;
  for (int i = 0; i < rounds; ++i)
    {
      PointerMap qidMap(8);
      PointerMap dagMap(8);
      auto start = std::chrono::steady_clock::now();
      meta.upDagNode(dag, &arithmetic.module, qidMap, dagMap);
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
  DagNode* shared = ArithmeticDag::make(arithmetic.constant);
  for (int i = 0; i < 40; ++i)
    shared = ArithmeticDag::make(arithmetic.plus, shared, shared);
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  auto start = std::chrono::steady_clock::now();
  meta.upDagNode(shared, &arithmetic.module, qidMap, dagMap);
  std::printf("a dag of 2^40 tree nodes, 41 distinct: %.6f s\n", secondsSince(start));
  delete metaArg;
  delete metaTerm;
  return 0;
}
