// Matching towers: patterns below the top, where the argument absorbs the
// extra applications, and at the top, where they are left to the
// extension record; the candidates a variable takes, in order, with sorts
// deciding which are offered.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/statements/Equation.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/variable/VariableLhsAutomaton.hh"
#include "theories/s/S_ExtensionInfo.hh"
#include "support/TheorySupport.hh"

namespace
{
// The first solutions of a match (at most `limit`), each as the texts of
// the bindings and, with extension, "whole" or the number of applications
// left unmatched.
std::vector<std::string>
solutions(LhsAutomaton* automaton,
          DagNode* subject,
          int nrVariables,
          S_ExtensionInfo* extension = nullptr,
          std::size_t limit = 10)
{
  std::vector<std::string> result;
  RewritingContext context(nrVariables);
  Subproblem* subproblem = nullptr;
  if (!automaton->match(subject, context, subproblem, extension))
    {
      delete subproblem;
      return result;
    }
  for (bool first = true;
       result.size() < limit && (subproblem == nullptr ? first : subproblem->solve(first, context));
       first = false)
    {
      std::string s;
      for (int i = 0; i < nrVariables; ++i)
        s += (i == 0 ? "" : " ") + (context.value(i) == nullptr ? std::string("-") : text(context.value(i)));
      if (extension != nullptr)
        s += extension->isWholeMatched() ? " whole" : " +" + extension->getUnmatchedCount().get_str();
      result.push_back(s);
    }
  delete subproblem;
  return result;
}

using Solutions = std::vector<std::string>;

class TowerMatching : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    nat = m.sort("Nat");
    a = m.op("a", {}, nat);
    b = m.op("b", {}, nat);
    f = m.op("f", {nat}, nat);
    s = iterOp(m, "s", nat, nat);
  }

  // The pattern compiled below the top.
  LhsAutomaton*
  below(Equation* e)
  {
    NatSet bound;
    bool likely;
    return e->getLhs()->compileLhs(false, *e, bound, likely);
  }

  DagNode* subject(int n, FreeSymbol* c) { return m.makeSortedDag(tower(s, n, m.app(c))); }

  TestModule m;
  Sort* nat;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* f;
  S_Symbol* s;
};
}  // namespace

TEST_F(TowerMatching, ArgumentsAbsorbTheRestBelowTheTop)
{
  Equation* variable = m.eq(tower(s, 2, m.var("X", nat)), m.app(b));
  Equation* ground = m.eq(tower(s, 2, m.app(a)), m.app(b));
  Equation* alien = m.eq(tower(s, 2, m.app(f, {m.var("X", nat)})), m.app(b));
  m.close();
  LhsAutomaton* v = below(variable);
  LhsAutomaton* g = below(ground);
  LhsAutomaton* al = below(alien);
  struct Row
  {
    LhsAutomaton* automaton;
    DagNode* subject;
    Solutions expected;
  };
  const Row rows[] = {
    {v, subject(5, a), {"s^3(a)"}},
    {v, subject(2, a), {"a"}},
    {v, subject(1, a), {}},
    {g, subject(2, a), {""}},
    {g, subject(5, a), {}},
    {g, subject(2, b), {}},
    {al, m.makeSortedDag(tower(s, 2, m.app(f, {m.app(a)}))), {"a"}},
    {al, m.makeSortedDag(tower(s, 3, m.app(f, {m.app(a)}))), {}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(solutions(r.automaton, r.subject, r.automaton == g ? 0 : 1), r.expected) << text(r.subject);
  delete v;
  delete g;
  delete al;
  // A variable bound beforehand must hold exactly the rest of the tower.
  LhsAutomaton* pattern = below(variable);
  struct Binding
  {
    int bound;
    bool matches;
  };
  for (Binding c : {Binding{3, true}, Binding{2, false}})
    {
      auto [bound, matches] = c;
      RewritingContext context(1);
      context.bind(0, subject(bound, a));
      Subproblem* subproblem = nullptr;
      EXPECT_EQ(pattern->match(subject(5, a), context, subproblem), matches) << bound;
      EXPECT_EQ(subproblem, nullptr);
    }
  delete pattern;
}

TEST_F(TowerMatching, TopPatternsLeaveTheOuterApplications)
{
  Equation* variable = m.eq(tower(s, 1, m.var("X", nat)), m.app(f, {m.var("X", nat)}));
  Equation* ground = m.eq(tower(s, 2, m.app(a)), m.app(b));
  Equation* higher = m.eq(tower(s, 3, m.var("X", nat)), m.var("X", nat));
  m.close();
  S_DagNode* four = static_cast<S_DagNode*>(subject(4, a));
  S_ExtensionInfo e(four);
  EXPECT_EQ(solutions(variable->getLhsAutomaton(), four, 1, &e),
            (Solutions{"s^3(a) whole", "s^2(a) +1", "s^1(a) +2", "a +3"}));
  S_DagNode* five = static_cast<S_DagNode*>(subject(5, a));
  S_ExtensionInfo e5(five);
  EXPECT_EQ(solutions(ground->getLhsAutomaton(), five, 0, &e5), (Solutions{" +3"}));
  S_DagNode* two = static_cast<S_DagNode*>(subject(2, a));
  S_ExtensionInfo e2(two);
  EXPECT_EQ(solutions(higher->getLhsAutomaton(), two, 1, &e2), Solutions{});
}

// A variable matched with extension takes at least one application.
TEST_F(TowerMatching, BareVariableNeverTakesTheArgumentAlone)
{
  m.close();
  VariableLhsAutomaton x(0, nat, true);
  S_DagNode* four = static_cast<S_DagNode*>(subject(4, a));
  S_ExtensionInfo e(four);
  EXPECT_EQ(solutions(&x, four, 1, &e), (Solutions{"s^4(a) whole", "s^3(a) +1", "s^2(a) +2", "s^1(a) +3"}));
}

// Candidates that fail the variable's sort are not offered; with or
// without membership axioms the same ones remain, and a tower of any
// height costs the same.
TEST(TowerCandidates, SortsChooseTheCandidates)
{
  for (bool memberships : {false, true})
    {
      TestModule m;
      Sort* nat = m.sort("Nat");
      Sort* even = m.sort("Even");
      Sort* odd = m.sort("Odd");
      Sort* zero = m.sort("Zero");
      Sort* marked = m.sort("Marked");
      m.subsort(zero, even);
      m.subsort(even, nat);
      m.subsort(odd, nat);
      m.subsort(marked, nat);
      FreeSymbol* z = m.op("0", {}, zero);
      FreeSymbol* mark = m.op("mark", {nat}, nat);
      S_Symbol* s = iterOp(m, "s", even, odd);
      addDeclaration(s, {odd}, even);
      addDeclaration(s, {nat}, nat);
      Equation* evens = m.eq(tower(s, 1, m.var("E", even)), m.app(mark, {m.var("E", even)}));
      Equation* zeros = m.eq(tower(s, 1, m.var("Z", zero)), m.app(mark, {m.var("Z", zero)}));
      // An axiom that never applies makes every candidate's sort go
      // through the membership machinery.
      if (memberships)
        m.mb(tower(s, 1, m.var("M", marked)), marked);
      m.close();
      ASSERT_EQ(s->sortConstraintFree(), !memberships);
      struct Row
      {
        Equation* equation;
        const char* height;
        // All the solutions, or only the first ones.
        bool complete;
        Solutions expected;
      };
      const Row rows[] = {
        {evens, "5", true, {"s^4(0) whole", "s^2(0) +2", "0 +4"}},
        {evens, "4", true, {"s^2(0) +1", "0 +3"}},
        {evens, "1000000000000000000000", false, {"s^999999999999999999998(0) +1", "s^999999999999999999996(0) +3"}},
        {zeros, "1000000000000000000000", true, {"0 +999999999999999999999"}},
      };
      for (const Row& r : rows)
        {
          // Without the sort paths each candidate is built and checked.
          if (memberships && std::string(r.height).length() > 2)
            continue;
          S_DagNode* subject = static_cast<S_DagNode*>(m.makeSortedDag(tower(s, mpz_class(r.height), m.app(z))));
          S_ExtensionInfo e(subject);
          EXPECT_EQ(solutions(r.equation->getLhsAutomaton(), subject, 1, &e, r.expected.size() + r.complete), r.expected)
            << r.height << (memberships ? " with memberships" : "");
        }
    }
}
