// Order-sorted unification of free terms through UnificationProblem:
// random problems over a signature whose sorts meet in two incomparable
// subsorts, every unifier checked to unify and to be well sorted, no two
// alike, and every well-sorted ground solution of small size covered by
// some unifier (the sort step must keep each maximal assignment and lose
// none).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestModule.hh"
#include "support/UnificationChecker.hh"

namespace
{
// Sorts C, D < A, B < Top; constants t : Top, a : A, b : B, c : C, d : D;
// f : A B -> C, g : Top -> A, h : B -> B. A and B meet in C and D.
struct SortedSignature
{
  TestModule m;
  Sort* top = m.sort("Top");
  Sort* sa = m.sort("A");
  Sort* sb = m.sort("B");
  Sort* sc = m.sort("C");
  Sort* sd = m.sort("D");
  FreeSymbol* f;
  FreeSymbol* g;
  FreeSymbol* h;

  SortedSignature()
  {
    m.subsort(sa, top);
    m.subsort(sb, top);
    for (Sort* lower : {sc, sd})
      {
        m.subsort(lower, sa);
        m.subsort(lower, sb);
      }
    for (auto [name, sort] : {std::pair{"t", top}, {"a", sa}, {"b", sb}, {"c", sc}, {"d", sd}})
      constants.push_back(m.op(name, {}, sort));
    f = m.op("f", {sa, sb}, sc);
    g = m.op("g", {top}, sa);
    h = m.op("h", {sb}, sb);
  }

  std::vector<FreeSymbol*> constants;
};

TEST(OrderSortedUnification, RandomProblemsMeetEveryCheck)
{
  SortedSignature sig;
  sig.m.close();
  std::vector<std::function<Term*()>> constants;
  for (FreeSymbol* k : sig.constants)
    constants.push_back([&sig, k] { return sig.m.app(k); });
  UnificationChecker checker(sig.m.module(), groundTerms(sig.m.module(), {sig.f, sig.g, sig.h}, constants, 3));
  // Variables are three times as likely as constants, so that most
  // problems have unifiers.
  std::vector<std::function<Term*()>> leaves = constants;
  for (int copies = 0; copies < 4; ++copies)
    {
      leaves.push_back([&] { return sig.m.var("X", sig.top); });
      leaves.push_back([&] { return sig.m.var("Y", sig.sa); });
      leaves.push_back([&] { return sig.m.var("Z", sig.sb); });
      leaves.push_back([&] { return sig.m.var("W", sig.sc); });
    }
  RandomTerms random({sig.f, sig.g, sig.h}, leaves, 2718);
  int nrWithUnifiers = 0;
  int nrWithSeveral = 0;
  int nrGroundSolutions = 0;
  for (int problem = 0; problem < 500; ++problem)
    {
      Term* lhs = random.make(2);
      Term* rhs = random.make(problem % 2 == 0 ? 1 : 2);
      UnificationChecker::Outcome o = checker.check({{lhs, rhs}}, true);
      EXPECT_TRUE(o.wellFormed) << "problem " << problem;
      EXPECT_EQ(o.faults, std::vector<std::string>()) << "problem " << problem;
      EXPECT_FALSE(o.incomplete);
      nrWithUnifiers += !o.unifiers.empty();
      nrWithSeveral += o.unifiers.size() > 1;
      nrGroundSolutions += o.nrGroundSolutions;
      lhs->deepSelfDestruct();
      rhs->deepSelfDestruct();
    }
  // Both kinds of problem were met often enough to mean something.
  EXPECT_GT(nrWithUnifiers, 80);
  EXPECT_GT(nrWithSeveral, 10);
  EXPECT_GT(nrGroundSolutions, 800);
}
}  // namespace
