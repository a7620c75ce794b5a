// Matching CUI patterns: both pairings under commutativity, the collapse
// alternatives of identities and idempotence, in their order, and the
// compiled flag words that choose them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "theories/cui/CUI_LhsAutomaton.hh"
#include "support/TheorySupport.hh"

namespace
{
using Solutions = std::vector<std::string>;

// Every solution, as the texts of the bindings.
Solutions
solutions(LhsAutomaton* automaton, DagNode* subject, int nrVariables)
{
  Solutions result;
  RewritingContext context(nrVariables);
  Subproblem* subproblem = nullptr;
  if (!automaton->match(subject, context, subproblem))
    {
      delete subproblem;
      return result;
    }
  for (bool first = true; subproblem == nullptr ? first : subproblem->solve(first, context); first = false)
    {
      std::string s;
      for (int i = 0; i < nrVariables; ++i)
        s += (i == 0 ? "" : " ") + text(context.value(i));
      result.push_back(s);
    }
  delete subproblem;
  return result;
}

class CUI_Matching : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    elt = m.sort("Elt");
    e = m.op("e", {}, elt);
    a = m.op("a", {}, elt);
    b = m.op("b", {}, elt);
    c = m.op("c", {}, elt);
    g = m.op("g", {elt}, elt);
  }

  // An equation whose condition uses the variables, so that every match
  // counts: the first one that needs no subproblem is not final.
  Equation*
  everyMatch(Term* lhs, Term* v1, Term* v2)
  {
    return m.eq(lhs, t(a), false, {new EqualityConditionFragment(v1, v2)});
  }

  // The equation's pattern compiled below the top.
  LhsAutomaton*
  below(Equation* equation)
  {
    NatSet bound;
    bool likely;
    return equation->getLhs()->compileLhs(false, *equation, bound, likely);
  }

  DagNode* sorted(Term* t) { return m.makeSortedDag(t); }
  Term* t(FreeSymbol* constant) { return m.app(constant); }
  Term* x() { return m.var("X", elt); }
  Term* y() { return m.var("Y", elt); }

  TestModule m;
  Sort* elt;
  FreeSymbol* e;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* c;
  FreeSymbol* g;
};
}  // namespace

TEST_F(CUI_Matching, CommutativePairings)
{
  CUI_Symbol* f = cuiOp(m, "f", CUI_Symbol::COMMUTATIVE, elt);
  Equation* pair = everyMatch(apply(f, {x(), y()}), x(), y());
  Equation* firstOnly = m.eq(apply(f, {x(), y()}), t(a));
  Equation* twice = m.eq(apply(f, {x(), x()}), t(a));
  Equation* withGround = m.eq(apply(f, {x(), t(a)}), t(a));
  m.close();
  LhsAutomaton* p = below(pair);
  LhsAutomaton* one = below(firstOnly);
  LhsAutomaton* w = below(twice);
  CUI_LhsAutomaton* ground = static_cast<CUI_LhsAutomaton*>(below(withGround));
  EXPECT_EQ(solutions(p, sorted(apply(f, {t(a), t(b)})), 2), (Solutions{"a b", "b a"}));
  EXPECT_EQ(solutions(p, sorted(apply(f, {t(a), t(a)})), 2), (Solutions{"a a"}));
  EXPECT_EQ(solutions(one, sorted(apply(f, {t(a), t(b)})), 2), (Solutions{"a b"}));
  EXPECT_EQ(solutions(w, sorted(apply(f, {t(b), t(b)})), 1), (Solutions{"b"}));
  EXPECT_EQ(solutions(w, sorted(apply(f, {t(a), t(b)})), 1), Solutions{});
  // f(X, a) is f(a, X): the ground argument is matched first, against
  // either argument of the subject, and the first success is final.
  EXPECT_TRUE(static_cast<CUI_Term*>(withGround->getLhs())->getArgument(0)->ground());
  EXPECT_EQ(solutions(ground, sorted(apply(f, {t(b), t(a)})), 1), (Solutions{"b"}));
  EXPECT_EQ(solutions(ground, sorted(apply(f, {t(c), t(b)})), 1), Solutions{});
  EXPECT_EQ(ground->getFlags() & ~CUI_LhsAutomaton::SHARED_VARIABLES_BOUND,
            CUI_LhsAutomaton::COMMIT_FIRST | CUI_LhsAutomaton::FORWARD | CUI_LhsAutomaton::REVERSE_IF_DISTINCT);
  delete p;
  delete one;
  delete w;
  delete ground;
}

// f(X, Y) with a two-sided identity against another symbol's dag: the
// identity on the left, then on the right; against the identity itself
// the second alternative would repeat the first.
TEST_F(CUI_Matching, IdentityCollapses)
{
  CUI_Symbol* f = cuiOp(m, "f", CUI_Symbol::LEFT_IDENTITY | CUI_Symbol::RIGHT_IDENTITY, elt, t(e));
  CUI_Symbol* l = cuiOp(m, "l", CUI_Symbol::LEFT_IDENTITY, elt, t(e));
  Equation* both = everyMatch(apply(f, {x(), y()}), x(), y());
  Equation* left = everyMatch(apply(l, {x(), m.app(g, {y()})}), x(), y());
  m.close();
  LhsAutomaton* p = below(both);
  LhsAutomaton* q = below(left);
  EXPECT_EQ(solutions(p, sorted(m.app(g, {t(c)})), 2), (Solutions{"e g(c)", "g(c) e"}));
  EXPECT_EQ(solutions(p, sorted(t(e)), 2), (Solutions{"e e"}));
  EXPECT_EQ(solutions(p, sorted(apply(f, {t(a), t(b)})), 2), (Solutions{"a b", "e f(a, b)", "f(a, b) e"}));
  EXPECT_EQ(solutions(q, sorted(m.app(g, {t(b)})), 2), (Solutions{"e b"}));
  EXPECT_EQ(solutions(q, sorted(t(b)), 2), Solutions{});
  delete p;
  delete q;
}

TEST_F(CUI_Matching, IdempotentCollapse)
{
  CUI_Symbol* i = cuiOp(m, "i", CUI_Symbol::IDEMPOTENT, elt);
  Equation* nested = everyMatch(apply(i, {x(), m.app(g, {y()})}), x(), y());
  Equation* any = everyMatch(apply(i, {x(), y()}), x(), y());
  m.close();
  LhsAutomaton* s = below(nested);
  LhsAutomaton* p = below(any);
  EXPECT_EQ(solutions(s, sorted(m.app(g, {t(b)})), 2), (Solutions{"g(b) b"}));
  EXPECT_EQ(solutions(s, sorted(t(b)), 2), Solutions{});
  EXPECT_EQ(solutions(p, sorted(m.app(g, {t(b)})), 2), (Solutions{"g(b) g(b)"}));
  EXPECT_EQ(solutions(p, sorted(apply(i, {t(a), t(b)})), 2), (Solutions{"a b", "i(a, b) i(a, b)"}));
  delete s;
  delete p;
}

// An equation that needs the second pairing: the first one fails its
// condition.
TEST_F(CUI_Matching, ConditionTriesTheNextSolution)
{
  CUI_Symbol* f = cuiOp(m, "f", CUI_Symbol::COMMUTATIVE, elt);
  FreeSymbol* pick = m.op("pick", {elt}, elt);
  FreeSymbol* big = m.op("big", {elt}, elt);
  m.eq(m.app(big, {t(b)}), t(c));
  // pick(f(X, Y)) = X if big(X) = c
  m.eq(m.app(pick, {apply(f, {x(), y()})}), x(), false,
       {new EqualityConditionFragment(m.app(big, {x()}), t(c))});
  EXPECT_EQ(reduced(m, m.app(pick, {apply(f, {t(a), t(b)})})), "b : Elt");
  EXPECT_EQ(reduced(m, m.app(pick, {apply(f, {t(b), t(a)})})), "b : Elt");
  EXPECT_EQ(reduced(m, m.app(pick, {apply(f, {t(a), t(a)})})), "pick(f(a, a)) : Elt");
}
