// End-to-end reduction of API-built modules over free operators: normal
// forms, result sorts and exact equational rewrite counts.
#include <gtest/gtest.h>

#include <string>

#include "core/statements/EqualityConditionFragment.hh"
#include "core/RewritingContext.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "support/TestModule.hh"

namespace
{
// s^n(0) as the plain printer writes it.
std::string
numeral(int n)
{
  std::string s = "0";
  for (int i = 0; i < n; ++i)
    s = "s(" + s + ")";
  return s;
}

// Peano arithmetic: 0, s, +, *, factorial and Fibonacci.
class Peano : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    nat = m.sort("Nat");
    zero = m.op("0", {}, nat);
    s = m.op("s", {nat}, nat);
    plus = m.op("plus", {nat, nat}, nat);
    times = m.op("times", {nat, nat}, nat);
    fact = m.op("fact", {nat}, nat);
    fib = m.op("fib", {nat}, nat);
    m.eq(m.app(plus, {N(), z()}), N());
    m.eq(m.app(plus, {N(), m.app(s, {M()})}), m.app(s, {m.app(plus, {N(), M()})}));
    m.eq(m.app(times, {N(), z()}), z());
    m.eq(m.app(times, {N(), m.app(s, {M()})}), m.app(plus, {m.app(times, {N(), M()}), N()}));
    m.eq(m.app(fact, {z()}), m.app(s, {z()}));
    m.eq(m.app(fact, {m.app(s, {N()})}), m.app(times, {m.app(s, {N()}), m.app(fact, {N()})}));
    m.eq(m.app(fib, {z()}), z());
    m.eq(m.app(fib, {m.app(s, {z()})}), m.app(s, {z()}));
    m.eq(m.app(fib, {m.power(s, 2, N())}), m.app(plus, {m.app(fib, {m.app(s, {N()})}), m.app(fib, {N()})}));
  }

  Term* N() { return m.var("N", nat); }
  Term* M() { return m.var("M", nat); }
  Term* z() { return m.app(zero); }
  Term* n(int k) { return m.power(s, k, z()); }

  TestModule m;
  Sort* nat;
  FreeSymbol* zero;
  FreeSymbol* s;
  FreeSymbol* plus;
  FreeSymbol* times;
  FreeSymbol* fact;
  FreeSymbol* fib;
};

// plus(m, n) takes n + 1 rewrites; times(m, n) takes n(m + 2) + 1; fact(n)
// takes 1 + fact(n - 1) + (n - 1)!(n + 2) + 1; fib(n) takes
// 1 + fib(n - 1) + fib(n - 2) + fib(n - 2) + 1 for n >= 2.
TEST_F(Peano, ArithmeticNormalFormsAndCounts)
{
  struct Row
  {
    Term* term;
    int value;
    std::int64_t rewrites;
  };
  Row rows[] = {
    {m.app(plus, {n(2), n(3)}), 5, 4},
    {m.app(plus, {n(4), n(0)}), 4, 1},
    {m.app(times, {n(3), n(2)}), 6, 11},
    {m.app(times, {n(0), n(3)}), 0, 7},
    {m.app(fact, {n(0)}), 1, 1},
    {m.app(fact, {n(3)}), 6, 24},
    {m.app(fact, {n(4)}), 24, 62},
    {m.app(fib, {n(1)}), 1, 1},
    {m.app(fib, {n(5)}), 5, 27},
    {m.app(fib, {n(10)}), 55, 395},
  };
  for (const Row& r : rows)
    {
      TestModule::Result result = m.reduce(r.term);
      EXPECT_EQ(result.term, numeral(r.value));
      EXPECT_EQ(result.sort, "Nat");
      EXPECT_EQ(result.equationRewrites, r.rewrites) << result.term;
    }
}

// Lists of naturals: append is not tail recursive, reverse uses it.
class Lists : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    nat = m.sort("Nat");
    list = m.sort("List");
    zero = m.op("0", {}, nat);
    s = m.op("s", {nat}, nat);
    nil = m.op("nil", {}, list);
    cons = m.op("cons", {nat, list}, list);
    append = m.op("append", {list, list}, list);
    rev = m.op("rev", {list}, list);
    Term* L = m.var("L", list);
    m.eq(m.app(append, {m.app(nil), L}), m.var("L", list));
    m.eq(m.app(append, {m.app(cons, {m.var("E", nat), m.var("L", list)}), m.var("M", list)}),
         m.app(cons, {m.var("E", nat), m.app(append, {m.var("L", list), m.var("M", list)})}));
    m.eq(m.app(rev, {m.app(nil)}), m.app(nil));
    m.eq(m.app(rev, {m.app(cons, {m.var("E", nat), m.var("L", list)})}),
         m.app(append, {m.app(rev, {m.var("L", list)}), m.app(cons, {m.var("E", nat), m.app(nil)})}));
  }

  // The list of the numerals first .. last.
  Term*
  range(int first, int last)
  {
    Term* l = m.app(nil);
    for (int i = last; i >= first; --i)
      l = m.app(cons, {m.power(s, i, m.app(zero)), l});
    return l;
  }

  static std::string
  rangeText(int first, int last, bool reversed)
  {
    std::string t = "nil";
    for (int k = 0; k <= last - first; ++k)
      t = "cons(" + numeral(reversed ? first + k : last - k) + ", " + t + ")";
    return t;
  }

  TestModule m;
  Sort* nat;
  Sort* list;
  FreeSymbol* zero;
  FreeSymbol* s;
  FreeSymbol* nil;
  FreeSymbol* cons;
  FreeSymbol* append;
  FreeSymbol* rev;
};

// append of a list of n takes n + 1 rewrites; rev of n takes
// 1 + rev(n - 1) + n.
TEST_F(Lists, AppendAndReverse)
{
  TestModule::Result a = m.reduce(m.app(append, {range(0, 2), range(3, 4)}));
  EXPECT_EQ(a.term, rangeText(0, 4, false));
  EXPECT_EQ(a.sort, "List");
  EXPECT_EQ(a.equationRewrites, 4);

  TestModule::Result r = m.reduce(m.app(rev, {range(0, 3)}));
  EXPECT_EQ(r.term, rangeText(0, 3, true));
  EXPECT_EQ(r.equationRewrites, 15);

  TestModule::Result e = m.reduce(m.app(rev, {m.app(nil)}));
  EXPECT_EQ(e.term, "nil");
  EXPECT_EQ(e.equationRewrites, 1);
}

// A conditional equation whose condition reduces terms of another symbol,
// an owise equation after it, and one whose condition re-enters the net of
// its own symbol.
TEST(FreeReduction, ConditionalAndOwiseEquations)
{
  TestModule m;
  Sort* nat = m.sort("Nat");
  Sort* boolean = m.sort("Bool");
  FreeSymbol* zero = m.op("0", {}, nat);
  FreeSymbol* s = m.op("s", {nat}, nat);
  FreeSymbol* tt = m.op("true", {}, boolean);
  FreeSymbol* ff = m.op("false", {}, boolean);
  FreeSymbol* leq = m.op("leq", {nat, nat}, boolean);
  FreeSymbol* max = m.op("max", {nat, nat}, nat);
  FreeSymbol* even = m.op("even", {nat}, boolean);
  auto N = [&] { return m.var("N", nat); };
  auto M = [&] { return m.var("M", nat); };
  m.eq(m.app(leq, {m.app(zero), M()}), m.app(tt));
  m.eq(m.app(leq, {m.app(s, {N()}), m.app(zero)}), m.app(ff));
  m.eq(m.app(leq, {m.app(s, {N()}), m.app(s, {M()})}), m.app(leq, {N(), M()}));
  m.eq(m.app(max, {N(), M()}), N(), false, {new EqualityConditionFragment(m.app(leq, {M(), N()}), m.app(tt))});
  m.eq(m.app(max, {N(), M()}), M(), true);
  // even(s N) = true if even(N) = false: the condition walks even's net
  // again while the outer walk is still at its leaf.
  m.eq(m.app(even, {m.app(zero)}), m.app(tt));
  m.eq(m.app(even, {m.app(s, {N()})}), m.app(tt), false,
       {new EqualityConditionFragment(m.app(even, {N()}), m.app(ff))});
  m.eq(m.app(even, {m.app(s, {N()})}), m.app(ff), true);

  struct Row
  {
    Term* term;
    const char* normalForm;
    std::int64_t rewrites;
  };
  Row rows[] = {
    // leq(1, 2) in the condition (2 rewrites), then max.
    {m.app(max, {m.power(s, 2, m.app(zero)), m.power(s, 1, m.app(zero))}), "s(s(0))", 3},
    // The condition fails after 2 rewrites; the owise equation applies.
    {m.app(max, {m.power(s, 1, m.app(zero)), m.power(s, 2, m.app(zero))}), "s(s(0))", 3},
    {m.app(even, {m.app(zero)}), "true", 1},
    // even(3): conditions on even(2), even(1), even(0), each a nested walk.
    {m.app(even, {m.power(s, 3, m.app(zero))}), "false", 4},
    {m.app(even, {m.power(s, 4, m.app(zero))}), "true", 5},
  };
  for (const Row& r : rows)
    {
      TestModule::Result result = m.reduce(r.term);
      EXPECT_EQ(result.term, r.normalForm);
      EXPECT_EQ(result.equationRewrites, r.rewrites) << r.normalForm;
    }
}

// Membership axioms give 0, s(s(0)), ... the sort Even, and an equation
// over an Even variable applies only to those.
TEST(FreeReduction, MembershipAxiomsGiveSortsAndGuardEquations)
{
  TestModule m;
  Sort* nat = m.sort("Nat");
  Sort* evenSort = m.sort("Even");
  m.subsort(evenSort, nat);
  FreeSymbol* zero = m.op("0", {}, nat);
  FreeSymbol* s = m.op("s", {nat}, nat);
  FreeSymbol* half = m.op("half", {nat}, nat);
  m.mb(m.app(zero), evenSort);
  m.mb(m.power(s, 2, m.var("N", nat)), evenSort, {new SortTestConditionFragment(m.var("N", nat), evenSort)});
  m.eq(m.app(half, {m.app(zero)}), m.app(zero));
  m.eq(m.app(half, {m.power(s, 2, m.var("E", evenSort))}), m.app(s, {m.app(half, {m.var("E", evenSort)})}));

  struct Row
  {
    int n;
    const char* sort;
    std::int64_t memberships;
  };
  Row rows[] = {{0, "Even", 1}, {3, "Nat", 2}, {4, "Even", 3}};
  for (const Row& r : rows)
    {
      TestModule::Result result = m.reduce(m.power(s, r.n, m.app(zero)));
      EXPECT_EQ(result.term, numeral(r.n));
      EXPECT_EQ(result.sort, r.sort);
      EXPECT_EQ(result.membershipRewrites, r.memberships);
      EXPECT_EQ(result.equationRewrites, 0);
    }
  TestModule::Result h = m.reduce(m.app(half, {m.power(s, 4, m.app(zero))}));
  EXPECT_EQ(h.term, numeral(2));
  EXPECT_EQ(h.equationRewrites, 3);
  TestModule::Result odd = m.reduce(m.app(half, {m.power(s, 3, m.app(zero))}));
  EXPECT_EQ(odd.term, "half(s(s(s(0))))");
  EXPECT_EQ(odd.equationRewrites, 0);
}

// Evaluation strategies: a lazy conditional avoids a non-terminating
// argument, and strategy (2 0 1 0) tries the ordinary equations before the
// first argument is evaluated and the owise one only after.
TEST(FreeReduction, UserStrategies)
{
  TestModule m;
  Sort* nat = m.sort("Nat");
  Sort* boolean = m.sort("Bool");
  FreeSymbol* zero = m.op("0", {}, nat);
  FreeSymbol* s = m.op("s", {nat}, nat);
  FreeSymbol* tt = m.op("true", {}, boolean);
  FreeSymbol* ff = m.op("false", {}, boolean);
  FreeSymbol* inf = m.op("inf", {}, nat);
  FreeSymbol* ifte = m.op("if", {boolean, nat, nat}, nat, {1, 0});
  FreeSymbol* plus = m.op("plus", {nat, nat}, nat);
  FreeSymbol* h = m.op("h", {nat, nat}, nat, {2, 0, 1, 0});
  auto X = [&] { return m.var("X", nat); };
  auto Y = [&] { return m.var("Y", nat); };
  m.eq(m.app(inf), m.app(s, {m.app(inf)}));
  m.eq(m.app(ifte, {m.app(tt), X(), Y()}), X());
  m.eq(m.app(ifte, {m.app(ff), X(), Y()}), Y());
  m.eq(m.app(plus, {X(), m.app(zero)}), X());
  m.eq(m.app(plus, {X(), m.app(s, {Y()})}), m.app(s, {m.app(plus, {X(), Y()})}));
  m.eq(m.app(h, {X(), m.app(zero)}), m.app(zero));
  m.eq(m.app(h, {X(), Y()}), Y(), true);
  EXPECT_FALSE(h->standardStrategy());

  struct Row
  {
    Term* term;
    const char* normalForm;
    std::int64_t rewrites;
  };
  Term* one = m.power(s, 1, m.app(zero));
  Row rows[] = {
    {m.app(ifte, {m.app(tt), m.app(plus, {m.app(zero), one}), m.app(inf)}), "s(0)", 3},
    {m.app(ifte, {m.app(ff), m.app(inf), m.app(zero)}), "0", 1},
    // The first argument is never evaluated: its plus stays.
    {m.app(h, {m.app(plus, {m.app(zero), m.power(s, 1, m.app(zero))}), m.app(zero)}), "0", 1},
    {m.app(h, {m.app(plus, {m.app(zero), m.power(s, 1, m.app(zero))}), m.power(s, 1, m.app(zero))}), "s(0)", 3},
  };
  for (const Row& r : rows)
    {
      TestModule::Result result = m.reduce(r.term);
      EXPECT_EQ(result.term, r.normalForm);
      EXPECT_EQ(result.equationRewrites, r.rewrites) << r.normalForm;
    }
}

// A memoised operator rewrites an equal subject once; the second time is
// one memo hit, counted as one equation rewrite.
TEST(FreeReduction, MemoisedOperator)
{
  for (bool memo : {false, true})
    {
      TestModule m;
      Sort* nat = m.sort("Nat");
      FreeSymbol* zero = m.op("0", {}, nat);
      FreeSymbol* s = m.op("s", {nat}, nat);
      FreeSymbol* plus = m.op("plus", {nat, nat}, nat);
      FreeSymbol* twice = m.op("twice", {nat}, nat, {}, memo);
      FreeSymbol* pair = m.op("pair", {nat, nat}, nat);
      auto X = [&] { return m.var("X", nat); };
      auto Y = [&] { return m.var("Y", nat); };
      m.eq(m.app(plus, {X(), m.app(zero)}), X());
      m.eq(m.app(plus, {X(), m.app(s, {Y()})}), m.app(s, {m.app(plus, {X(), Y()})}));
      m.eq(m.app(twice, {X()}), m.app(plus, {X(), X()}));
      // twice(plus(0, 1)) and twice(1) are different dags with equal
      // reduced arguments.
      Term* first = m.app(twice, {m.app(plus, {m.app(zero), m.power(s, 1, m.app(zero))})});
      Term* second = m.app(twice, {m.power(s, 1, m.app(zero))});
      TestModule::Result r = m.reduce(m.app(pair, {first, second}));
      EXPECT_EQ(r.term, "pair(s(s(0)), s(s(0)))");
      EXPECT_EQ(r.equationRewrites, memo ? 6 : 8) << (memo ? "memo" : "plain");
    }
}

}  // namespace

namespace
{
// A right-nested list of 10^6 unreduced nodes reduces through a function
// that is not tail recursive and through one that is, without deep
// recursion.
TEST(FreeReduction, MillionElementListsReduceInConstantStackDepth)
{
  constexpr int length = 1000000;
  TestModule m;
  Sort* elt = m.sort("Elt");
  Sort* list = m.sort("List");
  FreeSymbol* a = m.op("a", {}, elt);
  FreeSymbol* b = m.op("b", {}, elt);
  FreeSymbol* nil = m.op("nil", {}, list);
  FreeSymbol* cons = m.op("cons", {elt, list}, list);
  FreeSymbol* append = m.op("append", {list, list}, list);
  FreeSymbol* revAcc = m.op("revAcc", {list, list}, list);
  auto E = [&] { return m.var("E", elt); };
  auto L = [&] { return m.var("L", list); };
  auto A = [&] { return m.var("A", list); };
  m.eq(m.app(append, {m.app(nil), L()}), L());
  m.eq(m.app(append, {m.app(cons, {E(), L()}), A()}), m.app(cons, {E(), m.app(append, {L(), A()})}));
  m.eq(m.app(revAcc, {m.app(nil), A()}), A());
  m.eq(m.app(revAcc, {m.app(cons, {E(), L()}), A()}), m.app(revAcc, {L(), m.app(cons, {E(), A()})}));
  m.close();

  // Element i is a for even i and b for odd i.
  auto makeList = [&] {
    DagNode* l = TestModule::node(nil);
    for (int i = length - 1; i >= 0; --i)
      l = TestModule::node(cons, {TestModule::node(i % 2 == 0 ? a : b), l});
    return l;
  };
  auto elements = [&](DagNode* d, Vector<Symbol*>& out) {
    while (d->symbol() == cons)
      {
        FreeDagNode* c = static_cast<FreeDagNode*>(d);
        out.append(c->getArgument(0)->symbol());
        d = c->getArgument(1);
      }
    return d->symbol() == nil;
  };

  {
    RewritingContext context(TestModule::node(append, {makeList(), TestModule::node(nil)}));
    context.reduce();
    Vector<Symbol*> out;
    EXPECT_TRUE(elements(context.root(), out));
    ASSERT_EQ(out.length(), length);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[length - 1], b);
    EXPECT_EQ(context.getEqCount(), length + 1);
  }
  {
    RewritingContext context(TestModule::node(revAcc, {makeList(), TestModule::node(nil)}));
    context.reduce();
    Vector<Symbol*> out;
    EXPECT_TRUE(elements(context.root(), out));
    ASSERT_EQ(out.length(), length);
    EXPECT_EQ(out[0], b);
    EXPECT_EQ(out[length - 1], a);
    EXPECT_EQ(context.getEqCount(), length + 1);
    EXPECT_EQ(context.root()->getSortIndex(), list->getIndexInKind());
  }
}
}  // namespace
