// Matching compiled free patterns outside the discrimination net: repeated
// variables, variables bound by the caller, constants and sort checks.
#include <gtest/gtest.h>

#include "core/statements/Equation.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "support/TestModule.hh"

namespace
{
class Automata : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    top = m.sort("Top");
    sub = m.sort("Sub");
    m.subsort(sub, top);
    a = m.op("a", {}, sub);
    b = m.op("b", {}, top);
    g = m.op("g", {top}, top);
    f = m.op("f", {top, top}, top);
  }

  // The automaton of an equation's lhs (the equation gives it variable
  // indices and sorts).
  LhsAutomaton*
  compile(Equation* e)
  {
    NatSet bound;
    bool subproblemLikely;
    LhsAutomaton* automaton = e->getLhs()->compileLhs(false, *e, bound, subproblemLikely);
    EXPECT_FALSE(subproblemLikely);
    return automaton;
  }

  // Matches a sorted subject; -1 for no match, else the number of
  // variables bound.
  int
  match(LhsAutomaton* automaton, Term* subject, RewritingContext& solution)
  {
    Subproblem* subproblem = nullptr;
    bool matched = automaton->match(m.makeSortedDag(subject), solution, subproblem);
    EXPECT_EQ(subproblem, nullptr);
    if (!matched)
      return -1;
    int bound = 0;
    for (int i = 0; i < solution.getActiveLength(); ++i)
      bound += solution.value(i) != nullptr;
    return bound;
  }

  TestModule m;
  Sort* top;
  Sort* sub;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* g;
  FreeSymbol* f;
};

TEST_F(Automata, RepeatedVariablesSortChecksAndConstants)
{
  Equation* repeated = m.eq(m.app(f, {m.var("X", top), m.app(g, {m.var("X", top)})}), m.app(b));
  Equation* sorted = m.eq(m.app(g, {m.var("Y", sub)}), m.app(b));
  Equation* constant = m.eq(m.app(b), m.app(a));
  m.close();
  LhsAutomaton* r = compile(repeated);
  LhsAutomaton* s = compile(sorted);
  LhsAutomaton* c = compile(constant);
  struct Row
  {
    LhsAutomaton* automaton;
    Term* subject;
    int result;
  };
  Row rows[] = {
    // Distinct but equal dags for the two occurrences of X.
    {r, m.app(f, {m.app(g, {m.app(a)}), m.app(g, {m.app(g, {m.app(a)})})}), 1},
    {r, m.app(f, {m.app(a), m.app(g, {m.app(b)})}), -1},
    {r, m.app(g, {m.app(a)}), -1},
    {s, m.app(g, {m.app(a)}), 1},
    {s, m.app(g, {m.app(b)}), -1},
    {c, m.app(b), 0},
    {c, m.app(a), -1},
  };
  for (const Row& row : rows)
    {
      RewritingContext solution(4);
      solution.clear(4);
      EXPECT_EQ(match(row.automaton, row.subject, solution), row.result);
    }
  delete r;
  delete s;
  delete c;
}

TEST_F(Automata, VariablesBoundByTheCallerAreCompared)
{
  Equation* e = m.eq(m.app(g, {m.var("X", sub)}), m.app(b));
  m.close();
  LhsAutomaton* automaton = compile(e);
  RewritingContext solution(1);
  solution.clear(1);
  // Bound to b, which is not of sort Sub: no sort check is made, only the
  // comparison.
  solution.bind(0, m.makeSortedDag(m.app(b)));
  EXPECT_EQ(match(automaton, m.app(g, {m.app(b)}), solution), 1);
  EXPECT_EQ(match(automaton, m.app(g, {m.app(a)}), solution), -1);
  delete automaton;
}
}  // namespace
