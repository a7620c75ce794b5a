// Unification of iterated operators: towers against towers and variables,
// solved at once by the difference of their counts, the occurs check of a
// tower over its own variable, counts beyond 64 bits, and random problems
// checked against their most general unifiers and every small ground
// solution.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TheorySupport.hh"
#include "support/UnificationChecker.hh"

namespace
{
using Unifiers = std::vector<std::string>;
using Equations = std::vector<std::pair<Term*, Term*>>;

// Sort N; constants a and b; f : N -> N free; s : N -> N iterated.
struct TowerSignature
{
  TestModule m;
  Sort* n;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* f;
  S_Symbol* s;

  TowerSignature()
  {
    n = m.sort("N");
    a = m.op("a", {}, n);
    b = m.op("b", {}, n);
    f = m.op("f", {n}, n);
    s = iterOp(m, "s", n, n);
  }

  Term* v(const char* name) { return m.var(name, n); }
  Term* k(FreeSymbol* constant) { return apply(constant, {}); }
  Term* up(const mpz_class& count, Term* t) { return tower(s, count, t); }
};

TEST(S_Unification, TowersUnifyByTheDifferenceOfTheirCounts)
{
  const mpz_class big("1000000000000000000000");
  struct Case
  {
    const char* what;
    std::function<Equations(TowerSignature&)> problem;
    Unifiers expected;
  };
  const Case cases[] = {
    {"the shorter tower's argument takes the difference",
     [](TowerSignature& t) { return Equations{{t.up(2, t.v("X")), t.up(5, t.v("Y"))}}; },
     {"X |-> s^3(N), Y |-> N"}},
    {"the same count unifies the arguments",
     [](TowerSignature& t) { return Equations{{t.up(3, t.v("X")), t.up(3, t.k(t.a))}}; },
     {"X |-> a"}},
    {"a tower over its own variable has no unifier",
     [](TowerSignature& t) { return Equations{{t.up(2, t.v("X")), t.v("X")}}; },
     {}},
    {"an argument that is not a variable goes through a fresh variable",
     [](TowerSignature& t) { return Equations{{t.up(2, apply(t.f, {t.v("Y")})), t.v("V")}}; },
     {"Y |-> N, V |-> s^2(f(N))"}},
    {"a clash with another symbol fails",
     [](TowerSignature& t) { return Equations{{t.up(1, t.v("X")), apply(t.f, {t.v("Y")})}}; },
     {}},
    {"counts beyond 64 bits",
     [big](TowerSignature& t) { return Equations{{t.up(big, t.v("X")), t.up(big + 3, t.v("Y"))}}; },
     {"X |-> s^3(N), Y |-> N"}},
    {"a ground tower one short of a tower over a variable",
     [big](TowerSignature& t) { return Equations{{t.up(big, t.v("X")), t.up(big - 1, t.k(t.a))}}; },
     {}},
  };
  // Towers are written name^count(argument), variables by their sort.
  for (const Case& k : cases)
    {
      SCOPED_TRACE(k.what);
      TowerSignature sig;
      Equations equations = k.problem(sig);
      sig.m.close();
      UnificationChecker checker(sig.m.module(), {});
      checker.setPrinter([](const DagNode* d) { return text(d); });
      UnificationChecker::Outcome o = checker.check(equations, true);
      ASSERT_TRUE(o.wellFormed);
      EXPECT_EQ(o.unifiers, k.expected);
      EXPECT_EQ(o.faults, std::vector<std::string>());
      for (auto& [lhs, rhs] : equations)
        {
          lhs->deepSelfDestruct();
          rhs->deepSelfDestruct();
        }
    }
}

// The theory is unitary: at most one unifier, and every ground solution
// from the terms of up to four symbols is an instance of it.
TEST(S_Unification, RandomProblemsHaveAtMostOneUnifierCoveringEverySolution)
{
  TowerSignature sig;
  sig.m.close();
  std::vector<std::function<Term*()>> constants = {[&] { return sig.k(sig.a); }, [&] { return sig.k(sig.b); }};
  UnificationChecker checker(sig.m.module(), groundTerms(sig.m.module(), {sig.s, sig.f}, constants, 4));
  std::vector<std::function<Term*()>> leaves = constants;
  for (int copies = 0; copies < 2; ++copies)
    {
      leaves.push_back([&] { return sig.v("X"); });
      leaves.push_back([&] { return sig.v("Y"); });
    }
  RandomTerms random({sig.s, sig.f}, leaves, 31337);
  int nrWithUnifiers = 0;
  for (int problem = 0; problem < 300; ++problem)
    {
      Term* lhs = random.make(4);
      Term* rhs = random.make(4);
      UnificationChecker::Outcome o = checker.check({{lhs, rhs}}, true);
      EXPECT_EQ(o.faults, std::vector<std::string>()) << "problem " << problem;
      EXPECT_LE(o.unifiers.size(), 1u) << "problem " << problem;
      nrWithUnifiers += !o.unifiers.empty();
      lhs->deepSelfDestruct();
      rhs->deepSelfDestruct();
    }
  EXPECT_GT(nrWithUnifiers, 60);
}
}  // namespace
