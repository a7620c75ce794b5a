// Unification modulo the CUI axioms: the pairings of a commutative
// operator, the alternatives of identities in their order, the occurs
// check, the refusal of idempotent operators, and random problems checked
// against every unifier and every small ground solution.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TheorySupport.hh"
#include "support/UnificationChecker.hh"

namespace
{
using Unifiers = std::vector<std::string>;

// Sort S; constants a, b, c and e; g unary; f a CUI operator with the
// axioms given (and the identity e when it has an identity bit).
struct CuiSignature
{
  TestModule m;
  Sort* s;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* c;
  FreeSymbol* e;
  FreeSymbol* g;
  CUI_Symbol* f;

  explicit CuiSignature(int axioms)
  {
    s = m.sort("S");
    a = m.op("a", {}, s);
    b = m.op("b", {}, s);
    c = m.op("c", {}, s);
    e = m.op("e", {}, s);
    g = m.op("g", {s}, s);
    bool identity = (axioms & (CUI_Symbol::LEFT_IDENTITY | CUI_Symbol::RIGHT_IDENTITY)) != 0;
    f = cuiOp(m, "f", axioms, s, identity ? apply(e, {}) : nullptr);
  }

  Term* x() { return m.var("X", s); }
  Term* y() { return m.var("Y", s); }
  Term* z() { return m.var("Z", s); }
  Term* k(FreeSymbol* constant) { return apply(constant, {}); }
};

UnificationChecker::Outcome
unify(CuiSignature& sig, Term* lhs, Term* rhs, bool complete = true)
{
  sig.m.close();
  UnificationChecker checker(sig.m.module(), {});
  UnificationChecker::Outcome o = checker.check({{lhs, rhs}}, complete);
  lhs->deepSelfDestruct();
  rhs->deepSelfDestruct();
  return o;
}

constexpr int COMM = CUI_Symbol::COMMUTATIVE;
constexpr int LEFT = CUI_Symbol::LEFT_IDENTITY;
constexpr int RIGHT = CUI_Symbol::RIGHT_IDENTITY;

TEST(CUI_Unification, AlternativesComeInTheirOrder)
{
  struct Case
  {
    const char* what;
    int axioms;
    std::function<std::pair<Term*, Term*>(CuiSignature&)> problem;
    Unifiers expected;
  };
  const Case cases[] = {
    // V1 and V2 stand for X and Y in the order that normalisation puts
    // them (by their names' token codes, which depend on what ran before).
    {"straight pairing before crossed",
     COMM,
     [](CuiSignature& g) { return std::pair(apply(g.f, {g.x(), g.y()}), apply(g.f, {g.k(g.a), g.k(g.b)})); },
     {"V1 |-> a, V2 |-> b", "V1 |-> b, V2 |-> a"}},
    {"equal first arguments pair the second ones at once",
     COMM,
     [](CuiSignature& g) {
       return std::pair(apply(g.f, {g.k(g.a), g.x()}), apply(g.f, {g.k(g.a), g.y()}));
     },
     {"X |-> #1:S, Y |-> #1:S"}},
    {"only the crossed pairing can work",
     COMM,
     [](CuiSignature& g) {
       return std::pair(apply(g.f, {g.k(g.a), g.k(g.b)}), apply(g.f, {g.k(g.b), g.z()}));
     },
     {"Z |-> a"}},
    {"a repeated variable against distinct constants",
     COMM,
     [](CuiSignature& g) { return std::pair(apply(g.f, {g.x(), g.x()}), apply(g.f, {g.k(g.a), g.k(g.b)})); },
     {}},
    {"a left identity against a variable: collapse, then the binding",
     LEFT,
     [](CuiSignature& g) { return std::pair(apply(g.f, {g.x(), g.y()}), g.z()); },
     {"X |-> e, Y |-> #1:S, Z |-> #1:S", "X |-> #1:S, Y |-> #2:S, Z |-> f(#1:S, #2:S)"}},
    {"a two-sided identity against another symbol's constant",
     LEFT | RIGHT,
     [](CuiSignature& g) { return std::pair(apply(g.f, {g.x(), g.y()}), g.k(g.c)); },
     {"X |-> e, Y |-> c", "X |-> c, Y |-> e"}},
    {"the occurs check refuses the binding",
     RIGHT,
     [](CuiSignature& g) { return std::pair(apply(g.f, {g.x(), g.k(g.a)}), g.x()); },
     {}},
    {"without identity a tower of the operator binds a variable",
     COMM,
     [](CuiSignature& g) { return std::pair(apply(g.f, {g.x(), apply(g.g, {g.y()})}), g.z()); },
     {"X |-> #1:S, Y |-> #2:S, Z |-> f(#1:S, g(#2:S))"}},
  };
  for (const Case& k : cases)
    {
      SCOPED_TRACE(k.what);
      CuiSignature sig(k.axioms);
      auto [lhs, rhs] = k.problem(sig);
      Term* x = sig.x();
      Term* y = sig.y();
      bool swapped = x->compare(y) > 0;
      x->deepSelfDestruct();
      y->deepSelfDestruct();
      Unifiers expected;
      for (std::string u : k.expected)
        {
          for (std::size_t i; (i = u.find("V1")) != std::string::npos;)
            u.replace(i, 2, swapped ? "Y" : "X");
          for (std::size_t i; (i = u.find("V2")) != std::string::npos;)
            u.replace(i, 2, swapped ? "X" : "Y");
          expected.push_back(u);
        }
      UnificationChecker::Outcome o = unify(sig, lhs, rhs);
      ASSERT_TRUE(o.wellFormed);
      EXPECT_EQ(o.unifiers, expected);
      EXPECT_EQ(o.faults, std::vector<std::string>());
      EXPECT_FALSE(o.incomplete);
    }
}

TEST(CUI_Unification, IdempotentOperatorsUnifyOnlyGroundTerms)
{
  CuiSignature sig(CUI_Symbol::IDEMPOTENT | COMM);
  testing::internal::CaptureStderr();
  UnificationChecker::Outcome refused = unify(sig, apply(sig.f, {sig.x(), sig.y()}), sig.k(sig.a));
  std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(refused.wellFormed);
  EXPECT_NE(warning.find("is non-ground and unification for its top symbol is not currently supported."),
            std::string::npos);
  UnificationChecker::Outcome ground = unify(sig, apply(sig.f, {sig.k(sig.a), sig.k(sig.b)}), sig.x());
  ASSERT_TRUE(ground.wellFormed);
  EXPECT_EQ(ground.unifiers, Unifiers({"X |-> f(a, b)"}));
}

// Random problems of depth two in X, Y and Z over a, b, e, g and f, for
// every combination of axioms that has a unification algorithm; ground
// solutions drawn from the terms of up to three symbols. The algorithms
// with an identity may give one unifier more than once (different
// alternatives can meet), so repeats are not faults there.
TEST(CUI_Unification, RandomProblemsMeetEveryCheck)
{
  const int axiomSets[] = {COMM, LEFT, RIGHT, LEFT | RIGHT, COMM | LEFT | RIGHT};
  for (int axioms : axiomSets)
    {
      SCOPED_TRACE("axioms " + std::to_string(axioms));
      CuiSignature sig(axioms);
      sig.m.close();
      std::vector<std::function<Term*()>> constants = {[&] { return sig.k(sig.a); },
                                                       [&] { return sig.k(sig.b); },
                                                       [&] { return sig.k(sig.e); }};
      UnificationChecker checker(sig.m.module(), groundTerms(sig.m.module(), {sig.f, sig.g}, constants, 3));
      std::vector<std::function<Term*()>> leaves = constants;
      for (int copies = 0; copies < 2; ++copies)
        {
          leaves.push_back([&] { return sig.x(); });
          leaves.push_back([&] { return sig.y(); });
          leaves.push_back([&] { return sig.z(); });
        }
      RandomTerms random({sig.f, sig.g}, leaves, 1000 + static_cast<unsigned>(axioms));
      int nrWithUnifiers = 0;
      for (int problem = 0; problem < 200; ++problem)
        {
          Term* lhs = random.make(2);
          Term* rhs = random.make(2);
          // Every fourth problem has a second equation.
          Term* lhs2 = problem % 4 == 3 ? random.make(1) : nullptr;
          Term* rhs2 = lhs2 != nullptr ? random.make(1) : nullptr;
          std::vector<std::pair<Term*, Term*>> equations = {{lhs, rhs}};
          if (lhs2 != nullptr)
            equations.emplace_back(lhs2, rhs2);
          testing::internal::CaptureStderr();
          UnificationChecker::Outcome o = checker.check(equations, true);
          testing::internal::GetCapturedStderr();
          std::vector<std::string> faults;
          for (const std::string& fault : o.faults)
            {
              if ((axioms & (LEFT | RIGHT)) == 0 || fault.rfind("repeated", 0) != 0)
                faults.push_back(fault);
            }
          EXPECT_EQ(faults, std::vector<std::string>()) << "problem " << problem;
          if (!o.unifiers.empty())
            ++nrWithUnifiers;
          for (auto& [l, r] : equations)
            {
              l->deepSelfDestruct();
              r->deepSelfDestruct();
            }
        }
      EXPECT_GT(nrWithUnifiers, 40);
    }
}
}  // namespace
