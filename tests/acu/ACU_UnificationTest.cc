// Unification modulo associativity and commutativity, with and without an
// identity: the Diophantine basis and its selections, bounds of ground and
// stable subterms, identities given to subterms that may take them, only
// maximal selections, clashes resolved through the identity, bindings
// taken back from the context, and random problems checked against every
// unifier and every small ground solution.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AcuModule.hh"
#include "core/memory/DagMemory.hh"
#include "support/UnificationChecker.hh"

namespace
{
using Unifiers = std::vector<std::string>;
using Equations = std::vector<std::pair<Term*, Term*>>;

// Sort S, with a subsort N when asked; constants a, b, c and z; g : S -> S;
// _+_ assoc comm, with the identity z when asked.
struct SumSignature
{
  AcuModule m;
  Sort* s;
  Sort* n = nullptr;
  ACU_Symbol* plus;
  Symbol* g;

  explicit SumSignature(bool identity, bool subsort = false)
  {
    s = m.sort("S");
    if (subsort)
      {
        n = m.sort("N");
        m.subsort(n, s);
      }
    m.op("a", {}, s);
    m.op("b", {}, s);
    m.op("c", {}, s);
    m.op("z", {}, s);
    g = m.op("g", {s}, s);
    plus = m.acu("_+_", s, identity ? "z" : nullptr);
  }

  Term* k(const char* name) { return m.constant(name); }
  Term* v(const char* name) { return m.var(name, name[0] == 'N' ? n : s); }
  Term* sum(std::initializer_list<Term*> args) { return m.sum(plus, args); }
};

UnificationChecker::Outcome
unify(SumSignature& sig, const Equations& equations)
{
  sig.m.close();
  UnificationChecker checker(sig.m.module(), {});
  UnificationChecker::Outcome o = checker.check(equations, true);
  for (auto& [lhs, rhs] : equations)
    {
      lhs->deepSelfDestruct();
      rhs->deepSelfDestruct();
    }
  return o;
}

TEST(ACU_Unification, SelectionsOfTheBasisGiveTheUnifiers)
{
  struct Case
  {
    const char* what;
    bool identity;
    bool subsort;
    std::function<Equations(SumSignature&)> problem;
    Unifiers expected;
  };
  const Case cases[] = {
    {"both sides the same after compaction: one empty solution",
     false,
     false,
     [](SumSignature& s) { return Equations{{s.sum({s.v("X"), s.v("Y")}), s.sum({s.v("Y"), s.v("X")})}}; },
     {"X |-> #1:S, Y |-> #2:S"}},
    {"constants bound to one element each",
     false,
     false,
     [](SumSignature& s) { return Equations{{s.sum({s.v("X"), s.v("Y")}), s.sum({s.k("a"), s.k("b")})}}; },
     {"X |-> a, Y |-> b", "X |-> b, Y |-> a"}},
    {"a repeated variable: the basis (1, 2, 0), (1, 0, 2), (1, 1, 1) over Z, X, Y",
     false,
     false,
     [](SumSignature& s) { return Equations{{s.sum({s.v("X"), s.v("Y")}), s.sum({s.v("Z"), s.v("Z")})}}; },
     {"X |-> _+_(#1:S, #1:S, #2:S), Y |-> _+_(#2:S, #3:S, #3:S), Z |-> _+_(#1:S, #2:S, #3:S)",
      "X |-> _+_(#1:S, #1:S, #2:S), Y |-> #2:S, Z |-> _+_(#1:S, #2:S)",
      "X |-> _+_(#1:S, #1:S), Y |-> _+_(#2:S, #2:S), Z |-> _+_(#1:S, #2:S)",
      "X |-> #1:S, Y |-> _+_(#1:S, #2:S, #2:S), Z |-> _+_(#1:S, #2:S)",
      "X |-> #1:S, Y |-> #1:S, Z |-> #1:S"}},
    {"ground aliens of different symbols never share an element",
     false,
     false,
     [](SumSignature& s) {
       return Equations{{s.sum({s.v("X"), s.m.app(s.g, {s.k("a")})}), s.sum({s.k("b"), s.v("Y")})}};
     },
     {"X |-> _+_(b, #1:S), Y |-> _+_(#1:S, g(a))", "X |-> b, Y |-> g(a)"}},
    {"with an identity only maximal selections",
     true,
     false,
     [](SumSignature& s) { return Equations{{s.sum({s.v("X"), s.v("Y")}), s.v("Z")}}; },
     {"X |-> #1:S, Y |-> #2:S, Z |-> _+_(#1:S, #2:S)"}},
    {"with an identity a subterm may receive nothing",
     true,
     false,
     [](SumSignature& s) { return Equations{{s.sum({s.v("X"), s.v("Y")}), s.sum({s.k("a"), s.k("b")})}}; },
     {"X |-> _+_(a, b), Y |-> z", "X |-> b, Y |-> a", "X |-> a, Y |-> b", "X |-> z, Y |-> _+_(a, b)"}},
    {"a clash with another symbol goes to the identity's theory, bounded by 1",
     true,
     false,
     [](SumSignature& s) { return Equations{{s.sum({s.v("X"), s.v("Y")}), s.m.app(s.g, {s.k("c")})}}; },
     {"X |-> g(c), Y |-> z", "X |-> z, Y |-> g(c)"}},
    {"a variable whose sort lacks the identity must be covered",
     true,
     true,
     [](SumSignature& s) { return Equations{{s.sum({s.v("N1"), s.v("Y")}), s.k("a")}}; },
     {}},
    {"a binding to a sum made before becomes a row, and comes back",
     false,
     false,
     [](SumSignature& s) {
       return Equations{{s.m.app(s.g, {s.v("R")}), s.m.app(s.g, {s.sum({s.k("a"), s.k("c")})})},
                        {s.sum({s.v("R"), s.v("P")}), s.sum({s.k("a"), s.k("c"), s.k("b")})}};
     },
     {"R |-> _+_(a, c), P |-> b"}},
  };
  for (const Case& k : cases)
    {
      SCOPED_TRACE(k.what);
      SumSignature sig(k.identity, k.subsort);
      UnificationChecker::Outcome o = unify(sig, k.problem(sig));
      ASSERT_TRUE(o.wellFormed);
      EXPECT_EQ(o.unifiers, k.expected);
      EXPECT_EQ(o.faults, std::vector<std::string>());
      EXPECT_FALSE(o.incomplete);
    }
}

// Random problems in X, Y and Z over a, b, g and _+_, without and with the
// identity; ground solutions drawn from the terms of up to four symbols.
// Both algorithms are complete: every ground solution must be covered.
// Two selections of the basis may meet in one unifier once their subterms
// are unified (g(Z) + X + Y =? g(a) + a + Z gives X = Y = Z = a twice), so
// repeats are faults only in the problems without g.
TEST(ACU_Unification, RandomProblemsMeetEveryCheck)
{
  for (bool identity : {false, true})
    {
      SCOPED_TRACE(identity ? "with identity" : "without identity");
      SumSignature sig(identity);
      sig.m.close();
      std::vector<std::function<Term*()>> constants = {[&] { return sig.k("a"); }, [&] { return sig.k("b"); }};
      if (identity)
        constants.push_back([&] { return sig.k("z"); });
      UnificationChecker checker(sig.m.module(), groundTerms(sig.m.module(), {sig.plus, sig.g}, constants, 4));
      std::vector<std::function<Term*()>> leaves = constants;
      for (int copies = 0; copies < 2; ++copies)
        {
          leaves.push_back([&] { return sig.v("X"); });
          leaves.push_back([&] { return sig.v("Y"); });
          leaves.push_back([&] { return sig.v("Z"); });
        }
      for (bool aliens : {true, false})
        {
          SCOPED_TRACE(aliens ? "with g" : "sums only");
          RandomTerms random(aliens ? std::vector<Symbol*>{sig.plus, sig.g} : std::vector<Symbol*>{sig.plus},
                             leaves,
                             (identity ? 808 : 909) + (aliens ? 0 : 1));
          int nrWithUnifiers = 0;
          for (int problem = 0; problem < 200; ++problem)
            {
              Term* lhs = random.make(2);
              Term* rhs = random.make(2);
              UnificationChecker::Outcome o = checker.check({{lhs, rhs}}, true);
              for (const std::string& fault : o.faults)
                {
                  if (!aliens || fault.rfind("repeated", 0) != 0)
                    ADD_FAILURE() << "problem " << problem << ": " << fault;
                }
              EXPECT_FALSE(o.incomplete);
              nrWithUnifiers += !o.unifiers.empty();
              lhs->deepSelfDestruct();
              rhs->deepSelfDestruct();
            }
          EXPECT_GT(nrWithUnifiers, 60);
        }
    }
}
}  // namespace
