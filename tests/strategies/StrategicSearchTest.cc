// The strategic search over a small rule system built with the core's API:
// what each construct produces, in which order, each result once; cycles,
// fairness towards a terminating alternative, the branch constructs, rule
// applications with fixed variables, at the top and with conditions, and
// an abort.
#include <initializer_list>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "support/RecordingContext.hh"
#include "core/memory/DagMemory.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "foundation/Token.hh"
#include "strategies/Strategies.hh"

namespace
{
using S = StrategyExpression*;
using B = BranchStrategy;

// a => b twice ([ab], [ab2]), a => c, b => d, b => a; f(X) => f(f(X))
// ([grow]), f(a) => e ([fa]); g(X) => h(X) only at its label [gh],
// non-executable; [ff]: f(X) => e if X => d; [two]: g(X) => e if X => b
// /\ X => c; [ge]: h(X) => e if X = b.
class StrategicSearchTest : public testing::Test
{
protected:
  StrategicSearchTest()
  {
    s = m.sort("S");
    m.closeSortSet();
    for (const char* name : {"a", "b", "c", "d", "e"})
      constants[name] = m.op(name, {}, s);
    f = m.op("f", {s}, s);
    g = m.op("g", {s}, s);
    h = m.op("h", {s}, s);
    m.closeSignatureAndFixUps();
    const char* const simple[][3] = {{"ab", "a", "b"}, {"ab2", "a", "b"}, {"ac", "a", "c"},
                                     {"bd", "b", "d"}, {"ba", "b", "a"}};
    for (const auto& r : simple)
      m.insertRule(new Rule(Token::encode(r[0]), constant(r[1]), constant(r[2])));
    m.insertRule(new Rule(Token::encode("grow"), m.term(f, {x()}), m.term(f, {m.term(f, {x()})})));
    m.insertRule(new Rule(Token::encode("fa"), m.term(f, {constant("a")}), constant("e")));
    Rule* gh = new Rule(Token::encode("gh"), m.term(g, {x()}), m.term(h, {x()}));
    gh->setNonexec();
    m.insertRule(gh);
    rule("ff", m.term(f, {x()}), constant("e"), {new RewriteConditionFragment(x(), constant("d"))});
    rule("two",
         m.term(g, {x()}),
         constant("e"),
         {new RewriteConditionFragment(x(), constant("b")), new RewriteConditionFragment(x(), constant("c"))});
    rule("ge", m.term(h, {x()}), constant("e"), {new EqualityConditionFragment(x(), constant("b"))});
    m.closeTheory();
  }

  void
  rule(const char* label, Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> fragments)
  {
    Vector<ConditionFragment*> condition;
    for (ConditionFragment* fragment : fragments)
      condition.append(fragment);
    m.insertRule(new Rule(Token::encode(label), lhs, rhs, condition));
  }

  Term* x() { return m.var("X", s); }
  Term* constant(const char* name) { return m.term(constants[name]); }

  // Strategy builders.
  static S
  apply(const char* label, std::initializer_list<S> substrategies = {})
  {
    Vector<Term*> none;
    Vector<StrategyExpression*> subs;
    for (S sub : substrategies)
      subs.append(sub);
    return new ApplicationStrategy(label == nullptr ? -1 : Token::encode(label), none, none, subs);
  }
  S
  applyWith(const char* label, Term* value)
  {
    Vector<Term*> variables;
    variables.append(x());
    Vector<Term*> values;
    values.append(value);
    return new ApplicationStrategy(Token::encode(label), variables, values, Vector<StrategyExpression*>());
  }
  static S
  top(S strategy)
  {
    static_cast<ApplicationStrategy*>(strategy)->setTop();
    return strategy;
  }
  static Vector<StrategyExpression*>
  list(std::initializer_list<S> strategies)
  {
    Vector<StrategyExpression*> v;
    for (S strategy : strategies)
      v.append(strategy);
    return v;
  }
  static S seq(std::initializer_list<S> strategies) { return new ConcatenationStrategy(list(strategies)); }
  static S alt(std::initializer_list<S> strategies) { return new UnionStrategy(list(strategies)); }
  static S star(S body) { return new IterationStrategy(body, true); }
  static S plus(S body) { return new IterationStrategy(body, false); }
  static S branch(S initial, int success, S successStrategy, int failure, S failureStrategy)
  {
    return new BranchStrategy(initial, success, successStrategy, failure, failureStrategy);
  }
  static S notS(S s) { return branch(s, B::ACT_FAIL, nullptr, B::ACT_IDLE, nullptr); }
  static S testS(S s) { return branch(s, B::ACT_IDLE, nullptr, B::ACT_FAIL, nullptr); }
  static S tryS(S s) { return branch(s, B::ACT_PASS, nullptr, B::ACT_IDLE, nullptr); }
  static S orElse(S s, S t) { return branch(s, B::ACT_PASS, nullptr, B::ACT_CONTINUE, t); }
  static S cond(S s, S t, S u) { return branch(s, B::ACT_CONTINUE, t, B::ACT_CONTINUE, u); }
  static S bang(S s) { return branch(s, B::ACT_REPEAT, nullptr, B::ACT_IDLE, nullptr); }
  static S idle() { return new TrivialStrategy(true); }
  static S fail() { return new TrivialStrategy(false); }
  S
  test(Term* pattern, int depth)
  {
    return new TestStrategy(pattern, depth, Vector<ConditionFragment*>());
  }

  // The results, in order, up to `limit` of them; "..." when the search
  // was not exhausted by then.
  std::string
  results(Term* start, S strategy, int limit = 20)
  {
    RewritingContext* context = new RewritingContext(m.dag(start));
    context->reduce();
    StrategicSearch search(context, strategy);
    std::string text;
    for (int i = 0; i < limit; ++i)
      {
        DagNode* d = search.findNextSolution();
        if (d == nullptr)
          return text;
        text += (text.empty() ? "" : " ") + MiniModule::text(d);
      }
    return text + " ...";
  }

  MiniModule m;
  Sort* s;
  MiniSymbol* f;
  MiniSymbol* g;
  MiniSymbol* h;
  std::map<std::string, MiniSymbol*> constants;
};
}  // namespace

TEST_F(StrategicSearchTest, ConstructsAndTheirResults)
{
  struct Case
  {
    const char* what;
    S strategy;
    const char* expected;
  };
  const Case cases[] = {
    {"idle", idle(), "a"},
    {"fail", fail(), ""},
    {"ab | ac", alt({apply("ab"), apply("ac")}), "b c"},
    {"ac | ab", alt({apply("ac"), apply("ab")}), "c b"},
    {"ab | ab2 (one result)", alt({apply("ab"), apply("ab2")}), "b"},
    {"ab ; bd", seq({apply("ab"), apply("bd")}), "d"},
    {"all", apply(nullptr), "b c"},
    {"nothing *", star(apply("bd")), "a"},
    {"nothing +", plus(apply("bd")), ""},
    {"(ab | ba) * over a cycle", star(alt({apply("ab"), apply("ba")})), "a b"},
    {"(ab | ba) +", plus(alt({apply("ab"), apply("ba")})), "b a"},
    {"not(ab)", notS(apply("ab")), ""},
    {"not(bd)", notS(apply("bd")), "a"},
    {"test(ab)", testS(apply("ab")), "a"},
    {"test(bd)", testS(apply("bd")), ""},
    {"try(ab | ac)", tryS(alt({apply("ab"), apply("ac")})), "b c"},
    {"try(bd)", tryS(apply("bd")), "a"},
    {"ab or-else ac", orElse(apply("ab"), apply("ac")), "b"},
    {"bd or-else ac", orElse(apply("bd"), apply("ac")), "c"},
    {"ab ? bd : ac", cond(apply("ab"), apply("bd"), apply("ac")), "d"},
    {"bd ? ab : ac", cond(apply("bd"), apply("ab"), apply("ac")), "c"},
    // Only the terms on which the strategy has no result: c and d.
    {"(ab | ac | bd) !", bang(alt({apply("ab"), apply("ac"), apply("bd")})), "c d"},
    {"match a", test(constant("a"), TestStrategy::MATCH_AT_TOP), "a"},
    {"match b", test(constant("b"), TestStrategy::MATCH_AT_TOP), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(results(constant("a"), c.strategy), c.expected) << c.what;
}

TEST_F(StrategicSearchTest, ApplicationsOfRules)
{
  auto fa = [this] { return m.term(f, {constant("a")}); };
  auto fb = [this] { return m.term(f, {constant("b")}); };
  struct Case
  {
    const char* what;
    Term* start;
    S strategy;
    const char* expected;
  };
  const Case cases[] = {
    // Every position, breadth first: the top, then inside.
    {"all on f(a)", fa(), apply(nullptr), "f(f(a)) e f(b) f(c)"},
    {"top(all) on f(a)", fa(), top(apply(nullptr)), "f(f(a)) e"},
    {"top(ab) on f(a)", fa(), top(apply("ab")), ""},
    {"amatch a on f(a)", fa(), test(constant("a"), TestStrategy::MATCH_ANYWHERE), "f(a)"},
    {"match a on f(a)", fa(), test(constant("a"), TestStrategy::MATCH_AT_TOP), ""},
    {"grow[X <- a] on f(a)", fa(), applyWith("grow", constant("a")), "f(f(a))"},
    {"grow[X <- b] on f(a)", fa(), applyWith("grow", constant("b")), ""},
    // Non-executable rules apply when named (and under all).
    {"gh on g(a)", m.term(g, {constant("a")}), apply("gh"), "h(a)"},
    {"all on g(a)", m.term(g, {constant("a")}), apply(nullptr), "h(a) g(b) g(c)"},
    // Rewrite fragments need one substrategy each.
    {"ff{ab ; bd} on f(a)", fa(), apply("ff", {seq({apply("ab"), apply("bd")})}), "e"},
    {"ff{ab} on f(a)", fa(), apply("ff", {apply("ab")}), ""},
    {"ff on f(b)", fb(), apply("ff"), ""},
    {"ff{bd, idle} on f(b)", fb(), apply("ff", {apply("bd"), idle()}), ""},
    {"ab{idle} on a", constant("a"), apply("ab", {idle()}), ""},
    {"two{ab} on g(a)", m.term(g, {constant("a")}), apply("two", {apply("ab")}), ""},
    {"two{ab, ac} on g(a)", m.term(g, {constant("a")}), apply("two", {apply("ab"), apply("ac")}), "e"},
    // An equality fragment that fails drops only that rewrite.
    {"ge on h(b)", m.term(h, {constant("b")}), apply("ge"), "e"},
    {"ge on h(a)", m.term(h, {constant("a")}), apply("ge"), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(results(c.start, c.strategy), c.expected) << c.what;
}

// grow * has infinitely many results; the other alternative's result still
// comes, among the first few.
TEST_F(StrategicSearchTest, ANonTerminatingAlternativeDoesNotStarveTheOther)
{
  std::string found = results(m.term(f, {constant("a")}), alt({star(apply("grow")), apply("fa")}), 6);
  EXPECT_EQ(found, "f(a) e f(f(a)) f(f(f(a))) f(f(f(f(a)))) f(f(f(f(f(a))))) ...");
  // not(s) has no result as soon as s has one, though s never ends.
  EXPECT_EQ(results(m.term(f, {constant("a")}), notS(star(apply("grow")))), "");
  EXPECT_EQ(results(m.term(f, {constant("a")}), testS(plus(apply("grow")))), "f(a)");
}

TEST_F(StrategicSearchTest, TheCollectorRunsBetweenResults)
{
  RewritingContext* context = new RewritingContext(m.dag(m.term(f, {constant("a")})));
  StrategicSearch search(context, star(apply("grow")));
  for (int i = 0; i < 200; ++i)
    {
      ASSERT_NE(search.findNextSolution(), nullptr);
      DagMemory::collectGarbage();
    }
  // The 201st result has 201 applications of f.
  DagNode* d = search.findNextSolution();
  int depth = 0;
  for (; d->symbol() == f; ++depth)
    {
      RawDagArgumentIterator* a = d->arguments();
      d = a->argument();
      delete a;
    }
  EXPECT_EQ(depth, 201);
}

// The initial context counts every rule rewrite: the application of ff
// and the two of its condition's subsearch.
TEST_F(StrategicSearchTest, TheInitialContextCountsEveryRewrite)
{
  RewritingContext* context = new RewritingContext(m.dag(m.term(f, {constant("a")})));
  StrategicSearch search(context, apply("ff", {seq({apply("ab"), apply("bd")})}));
  ASSERT_NE(search.findNextSolution(), nullptr);
  EXPECT_EQ(search.findNextSolution(), nullptr);
  EXPECT_TRUE(search.isExhausted());
  EXPECT_EQ(context->getRlCount(), 3);
}

// The abort comes at the second rewrite, before b, already made, is
// reported.
TEST_F(StrategicSearchTest, AnAbortEndsTheSearchAtOnce)
{
  TracingOn tracing;
  RecordingContext* context = new RecordingContext(m.dag(constant("a")));
  context->abortAfter = 1;
  StrategicSearch search(context, alt({apply("ab"), apply("ac")}));
  EXPECT_EQ(search.findNextSolution(), nullptr);
  std::string rules;
  for (const std::string& event : context->events)
    {
      if (event.rfind("rl ", 0) == 0)
        rules += event + ";";
    }
  EXPECT_EQ(rules, "rl a;rl a;");
  EXPECT_EQ(context->getRlCount(), 1);
}
