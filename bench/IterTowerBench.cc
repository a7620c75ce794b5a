// The cost of towers of an iter operator against their height, through the
// API: counting down one tower while building another by equations
// (rewrites per second for counts of 10^5 to 10^7), and building, folding,
// comparing and hashing single towers of 10^3 to 10^30 applications
// (nanoseconds per operation). Neither figure may grow with the count; the
// figures are on the last line.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gmpxx.h>

#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "core/statements/Equation.hh"
#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/Sort.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"
#include "theories/free/FreeSymbol.hh"
#include "theories/s/S.hh"

namespace
{
double
seconds(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// count(s N, M) = count(N, s M), count(0, M) = M.
class CountingModule
{
public:
  CountingModule() : module(new Module(Token::encode("COUNTING")))
  {
    nat = new Sort(Token::encode("Nat"));
    module->insertSort(nat);
    module->closeSortSet();
    zero = declare(FreeSymbol::createSymbol(Token::encode("0"), 0), 0);
    s = static_cast<S_Symbol*>(declare(new S_Symbol(Token::encode("s")), 1));
    count = declare(FreeSymbol::createSymbol(Token::encode("count"), 2), 2);
    variable = new VariableSymbol(Token::encode("Nat"));
    module->insertSymbol(variable);
    Vector<Sort*> range(1);
    range[0] = nat;
    variable->addOpDeclaration(range, false);
    module->closeSignature();
    module->closeFixUps();
    module->insertEquation(new Equation(-1, app(count, {tower(1, var("N")), var("M")}),
                                        app(count, {var("N"), tower(1, var("M"))}), false, PreEquation::noCondition));
    module->insertEquation(new Equation(-1, app(count, {app(zero, {}), var("M")}), var("M"), false,
                                        PreEquation::noCondition));
    module->closeTheory();
  }
  ~CountingModule() { delete module; }

  // Reduces count(s^n(0), 0); answers the rewrites made and the time.
  std::int64_t
  run(const mpz_class& n, double& time)
  {
    Term* t = app(count, {tower(n, app(zero, {})), app(zero, {})});
    bool changed;
    t = t->normalize(true, changed);
    RewritingContext context(t->termToDag(false));
    t->deepSelfDestruct();
    auto start = std::chrono::steady_clock::now();
    context.reduce();
    time = seconds(start);
    return context.getEqCount();
  }

  Sort* nat;
  Symbol* zero;
  S_Symbol* s;
  Symbol* count;

private:
  Symbol*
  declare(Symbol* symbol, int arity)
  {
    module->insertSymbol(symbol);
    Vector<Sort*> sorts(arity + 1);
    for (Sort*& sort : sorts)
      sort = nat;
    symbol->addOpDeclaration(sorts, true);
    return symbol;
  }

  Term*
  app(Symbol* symbol, std::initializer_list<Term*> args)
  {
    Vector<Term*> arguments;
    for (Term* t : args)
      arguments.append(t);
    return symbol->createTerm(arguments);
  }

  Term* tower(const mpz_class& n, Term* argument) { return new S_Term(s, n, argument); }
  Term* var(const char* name) { return new VariableTerm(variable, Token::encode(name)); }

  Module* module;
  VariableSymbol* variable;
};

// Per tower of height h: build s^h(0) and one application over it, fold
// them into one node, compare it with another tower of the same height and
// of height h + 1, and hash both.
double
towerOperations(CountingModule& m, const mpz_class& height, int repetitions)
{
  DagNode* zero = m.zero->createDagNode(Vector<DagNode*>());
  mpz_class above = height + 1;
  DagRoot keep(zero);
  int agreed = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repetitions; ++i)
    {
      S_DagNode* t = new S_DagNode(m.s, height, zero);
      S_DagNode* u = new S_DagNode(m.s, std::uint64_t(1), t);
      u->foldArgument();
      S_DagNode* v = new S_DagNode(m.s, above, zero);
      S_DagNode* w = new S_DagNode(m.s, height, zero);
      agreed += u->equal(v) + (t->compare(u) < 0) + (t->hashValue() == w->hashValue());
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
    }
  double time = seconds(start);
  if (agreed != 3 * repetitions)
    std::printf("towers of height %s: wrong answers\n", height.get_str().c_str());
  return time * 1e9 / repetitions;
}
}  // namespace

int
main()
{
  CountingModule m;
  std::string summary = "counting:";
  for (const char* n : {"100000", "1000000", "10000000"})
    {
      double best = 0;
      std::int64_t rewrites = 0;
      for (int run = 0; run < 3; ++run)
        {
          double time;
          rewrites = m.run(mpz_class(n), time);
          double rate = rewrites / time;
          if (rate > best)
            best = rate;
        }
      std::printf("count to %-9s %9lld rewrites  %6.2fM rewrites/second\n", n, static_cast<long long>(rewrites),
                  best / 1e6);
      char text[64];
      std::snprintf(text, sizeof text, " %s %.2fM/s;", n, best / 1e6);
      summary += text;
    }
  summary += " towers:";
  for (const char* h : {"1000", "1000000000", "1000000000000000000", "1000000000000000000000000000000"})
    {
      double best = 1e30;
      for (int run = 0; run < 3; ++run)
        {
          double ns = towerOperations(m, mpz_class(h), 1000000);
          if (ns < best)
            best = ns;
        }
      std::printf("towers of %-32s %7.1f ns per build, fold, compare and hash\n", h, best);
      char text[64];
      std::snprintf(text, sizeof text, " 1e%d %.1fns;", static_cast<int>(std::string(h).length() - 1), best);
      summary += text;
    }
  std::printf("%s\n", summary.c_str());
  return 0;
}
