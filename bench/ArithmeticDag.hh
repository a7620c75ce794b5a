// The module of the printing benchmarks and its dags: sort N, a constant
// a, the mixfix operators _+_ (precedence 33) and _*_ (31) and a prefix g,
// and a tree of a given number of operator nodes, every one distinct,
// with the three operators in turn (sums and products that need
// parentheses here and there).
#ifndef QUIVE_BENCH_ARITHMETIC_DAG_HH
#define QUIVE_BENCH_ARITHMETIC_DAG_HH

#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Token.hh"
#include "mixfix/MixfixModule.hh"

class ArithmeticDag
{
public:
  ArithmeticDag() : module(Token::encode("BENCH"), MixfixModule::FUNCTIONAL_MODULE)
  {
    Sort* n = module.addSort(Token::encode("N"));
    module.closeSortSet();
    constant = declare("a", 0, n, -1);
    plus = declare("_+_", 2, n, 33);
    times = declare("_*_", 2, n, 31);
    g = declare("g", 1, n, -1);
    module.closeSignature();
    module.closeFixUps();
    module.closeTheory();
  }

  DagNode*
  build(int nodes)
  {
    int counter = 0;
    return build(nodes, counter);
  }

  static DagNode*
  make(Symbol* s, DagNode* a = nullptr, DagNode* b = nullptr)
  {
    Vector<DagNode*> args;
    if (a != nullptr)
      args.append(a);
    if (b != nullptr)
      args.append(b);
    return s->createDagNode(args);
  }

  MixfixModule module;
  Symbol* constant;
  Symbol* plus;
  Symbol* times;
  Symbol* g;

private:
  Symbol*
  declare(const char* name, int arity, Sort* sort, int prec)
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
    return module.addOpDeclaration(t, sorts, type, Vector<int>(), NatSet(), prec, Vector<int>(), Vector<int>(), -1,
                                   first);
  }

  DagNode*
  build(int nodes, int& counter)
  {
    if (nodes <= 1)
      return make(constant);
    int kind = counter++ % 3;
    if (kind == 2)
      return make(g, build(nodes - 1, counter));
    int left = (nodes - 1) / 2;
    DagNode* l = build(left, counter);
    return make(kind == 0 ? plus : times, l, build(nodes - 1 - left, counter));
  }
};

#endif
