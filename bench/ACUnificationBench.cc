// Unification modulo associativity and commutativity through the API, on
// problems of growing size: X1 + ... + Xk =? a1 + ... + an (every way of
// sharing n constants among k variables) and X1 + ... + Xk =? Y1 + ... + Yk
// (every way of sharing sums between two sides of variables). For each the
// time to the first unifier (set-up and basis included), the number of
// unifiers, and unifiers per second over the whole enumeration (cut at
// 200000). Last, the peak memory of an enumeration of 20000 and of 200000
// unifiers with the collector running between them: it must not grow.
// The figures are on the last line.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/memory/DagMemory.hh"
#include "core/Module.hh"
#include "core/sorts/Sort.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"
#include "search/FreshVariableSource.hh"
#include "search/UnificationProblem.hh"
#include "theories/acu/ACU.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
double
seconds(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long
peakKilobytes()
{
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class SumModule
{
public:
  static constexpr int NR_CONSTANTS = 12;

  SumModule() : module(new Module(Token::encode("SUMS")))
  {
    sort = new Sort(Token::encode("S"));
    module->insertSort(sort);
    module->closeSortSet();
    Vector<Sort*> constantDeclaration(1);
    constantDeclaration[0] = sort;
    for (int i = 0; i < NR_CONSTANTS; ++i)
      {
        std::string name = "c" + std::to_string(i);
        FreeSymbol* c = FreeSymbol::createSymbol(Token::encode(name.c_str()), 0);
        module->insertSymbol(c);
        c->addOpDeclaration(constantDeclaration, true);
        constants.push_back(c);
      }
    plus = new ACU_Symbol(Token::encode("_+_"));
    module->insertSymbol(plus);
    Vector<Sort*> plusDeclaration(3);
    plusDeclaration[0] = sort;
    plusDeclaration[1] = sort;
    plusDeclaration[2] = sort;
    plus->addOpDeclaration(plusDeclaration, true);
    variable = new VariableSymbol(Token::encode("S"));
    module->insertSymbol(variable);
    variable->addOpDeclaration(constantDeclaration, false);
    module->closeSignature();
    module->closeFixUps();
    module->closeTheory();
  }
  ~SumModule() { delete module; }

  // The sum of k variables named prefix1 .. prefixk.
  Term*
  variables(const char* prefix, int k) const
  {
    Vector<Term*> args;
    for (int i = 1; i <= k; ++i)
      args.append(new VariableTerm(variable, Token::encode((prefix + std::to_string(i)).c_str())));
    return args.length() == 1 ? args[0] : plus->createTerm(args);
  }
  Term*
  constantSum(int n) const
  {
    Vector<Term*> args;
    Vector<Term*> none;
    for (int i = 0; i < n; ++i)
      args.append(constants[i]->createTerm(none));
    return plus->createTerm(args);
  }

  Module* module;

private:
  Sort* sort;
  std::vector<FreeSymbol*> constants;
  ACU_Symbol* plus;
  VariableSymbol* variable;
};

struct Figures
{
  double firstMs;
  long nrUnifiers;
  double perSecond;
};

Figures
run(SumModule& m, Term* lhs, Term* rhs, long cap, bool collect)
{
  auto start = std::chrono::steady_clock::now();
  Vector<Term*> l(1);
  Vector<Term*> r(1);
  l[0] = lhs;
  r[0] = rhs;
  UnificationProblem problem(l, r, new FreshVariableSource(m.module));
  Figures f{0, 0, 0};
  if (!problem.findNextUnifier())
    return f;
  f.firstMs = seconds(start) * 1000;
  f.nrUnifiers = 1;
  auto enumeration = std::chrono::steady_clock::now();
  while (f.nrUnifiers < cap && problem.findNextUnifier())
    {
      ++f.nrUnifiers;
      if (collect && DagMemory::needToCollect())
        DagMemory::collectGarbage();
    }
  double t = seconds(enumeration);
  f.perSecond = t > 0 ? (f.nrUnifiers - 1) / t : 0;
  return f;
}
}  // namespace

int
main()
{
  SumModule m;
  const long cap = 200000;
  std::string last;
  struct Size
  {
    int k;
    int n;
  };
  std::printf("X1 + ... + Xk =? c1 + ... + cn\n");
  for (Size s : {Size{2, 4}, Size{3, 6}, Size{4, 8}, Size{5, 9}, Size{6, 10}})
    {
      Figures f = run(m, m.variables("X", s.k), m.constantSum(s.n), cap, true);
      std::printf("  k=%d n=%-2d first unifier %8.3f ms  %7ld unifiers  %9.0f unifiers/s\n",
                  s.k, s.n, f.firstMs, f.nrUnifiers, f.perSecond);
      last += " k" + std::to_string(s.k) + "n" + std::to_string(s.n) + ":" + std::to_string(f.firstMs).substr(0, 6)
              + "ms," + std::to_string(static_cast<long>(f.perSecond)) + "/s";
    }
  std::printf("X1 + ... + Xk =? Y1 + ... + Yk\n");
  for (int k : {2, 3, 4, 5, 6})
    {
      Figures f = run(m, m.variables("X", k), m.variables("Y", k), cap, true);
      std::printf("  k=%d      first unifier %8.3f ms  %7ld unifiers  %9.0f unifiers/s\n",
                  k, f.firstMs, f.nrUnifiers, f.perSecond);
      last += " kk" + std::to_string(k) + ":" + std::to_string(f.firstMs).substr(0, 6) + "ms,"
              + std::to_string(static_cast<long>(f.perSecond)) + "/s";
    }
  run(m, m.variables("X", 5), m.variables("Y", 5), 20000, true);
  long small = peakKilobytes();
  run(m, m.variables("X", 6), m.variables("Y", 6), 200000, true);
  long large = peakKilobytes();
  std::printf("peak memory: %ld KB after 20000 unifiers, %ld KB after 200000 more\n", small, large);
  std::printf("%s peakKB:%ld,%ld\n", last.c_str(), small, large);
  return 0;
}
