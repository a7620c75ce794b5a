// Free terms: comparisons against partial substitutions, paths into the
// skeleton, sharing in conversion to dags, eager contexts, and the order in
// which a right-hand side's nodes are built.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "core/statements/Equation.hh"
#include "core/stackmachine/StackMachineRhsCompiler.hh"
#include "core/Substitution.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"
#include "theories/free/FreeTerm.hh"
#include "support/TestModule.hh"

namespace
{
// Every test starts from one sort with two constants, a unary, a binary and a lazy operator. SetUp
// leaves the module open, so a test that needs an equation adds it first and then closes the
// module itself before making dags.
class Terms : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    s = m.sort("S");
    a = m.op("a", {}, s);
    b = m.op("b", {}, s);
    g = m.op("g", {s}, s);
    f = m.op("f", {s, s}, s);
    lazy = m.op("lazy", {s}, s, {0});
  }

  Term* X() { return m.var("X", s); }

  TestModule m;
  Sort* s;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* g;
  FreeSymbol* f;
  FreeSymbol* lazy;
};

TEST_F(Terms, PartialComparisonStopsAtTheFirstUndecidedArgument)
{
  // The lhs gives X its index and the terms their sorts and stable flags.
  Equation* e = m.eq(m.app(f, {X(), m.app(a)}), m.app(a));
  m.close();
  Term* pattern = e->getLhs();
  // X is the pattern's only variable, so a single slot, index 0, is enough; clearing it makes X
  // start unbound.
  Substitution partial(1);
  partial.clear(1);
  // X is unbound: undecided at once, although a against b would decide.
  DagNode* subject = m.makeSortedDag(m.app(f, {m.app(b), m.app(b)}));
  EXPECT_EQ(pattern->partialCompareArguments(partial, subject), -1);
  // Binding X to the subject's own first argument, b, settles the first position, so the
  // comparison reaches a against b. Only the undecided answer -1 is ruled out here.
  partial.bind(0, static_cast<FreeDagNode*>(subject)->getArgument(0));
  EXPECT_NE(pattern->partialCompareArguments(partial, subject), -1);
  DagNode* equal = m.makeSortedDag(m.app(f, {m.app(b), m.app(a)}));
  // X is bound to b again, now from this dag: b meets b and a meets a, which gives 0.
  partial.bind(0, static_cast<FreeDagNode*>(equal)->getArgument(0));
  EXPECT_EQ(pattern->partialCompareArguments(partial, equal), 0);
}

TEST_F(Terms, PathsLeaveTheSkeletonAtVariablesAndBeyondArity)
{
  Term* t = m.app(f, {m.app(g, {X()}), m.app(a)});
  struct Row
  {
    std::initializer_list<int> path;
    // Number of steps dropped from the end of the path: {0, 0} with 1 stops at g, and a count
    // beyond the path's length, as 5 here, yields the whole term.
    int ignore;
    const char* expected;
  };
  // The null rows step below the variable X, ask f for a third argument, and step below the
  // constant a.
  const Row rows[] = {
    {{}, 0, "f"},
    {{0}, 0, "g"},
    {{0, 0}, 0, "X"},
    {{0, 0, 0}, 0, nullptr},
    {{1}, 0, "a"},
    {{2}, 0, nullptr},
    {{1, 0}, 0, nullptr},
    {{0, 0}, 1, "g"},
    {{0, 0}, 5, "f"},
  };
  for (const Row& r : rows)
    {
      Vector<int> path;
      for (int i : r.path)
        path.append(i);
      Term* sub = FreeTerm::subtermAtPath(t, path, r.ignore);
      if (r.expected == nullptr)
        EXPECT_EQ(sub, nullptr);
      else
        {
          ASSERT_NE(sub, nullptr);
          const char* name = dynamic_cast<VariableTerm*>(sub) ? "X" : Token::name(sub->symbol()->id());
          EXPECT_STREQ(name, r.expected);
        }
    }
  // No equation took this term over, so the test destroys it.
  t->deepSelfDestruct();
}

TEST_F(Terms, ConversionSharesEqualSubterms)
{
  m.close();
  DagNode* d = m.makeDag(m.app(f, {m.app(g, {m.app(a)}), m.app(g, {m.app(a)})}));
  FreeDagNode* top = static_cast<FreeDagNode*>(d);
  // Comparing pointers is what shows the sharing; the text below would read the same with two
  // separate g(a) nodes.
  EXPECT_EQ(top->getArgument(0), top->getArgument(1));
  EXPECT_EQ(TestModule::text(d), "f(g(a), g(a))");
}

TEST_F(Terms, InstancesAndEagerContexts)
{
  m.close();
  Term* pattern = m.app(g, {X()});
  Term* other = m.app(f, {m.app(a), m.app(b)});
  Term* variable = X();
  Term* lazyTerm = m.app(lazy, {m.app(g, {m.app(a)})});
  for (Term* t : {pattern, other, variable, lazyTerm})
    t->analyseCollapses();
  EXPECT_FALSE(pattern->cannotMatchInstanceOf(variable));
  // f(a, b) and g(X) have different free top symbols, so no instance can match, whereas a bare
  // variable may be instantiated to some g term.
  EXPECT_TRUE(pattern->cannotMatchInstanceOf(other));
  EXPECT_FALSE(pattern->cannotMatchInstanceOf(pattern));
  // Strategy (0) evaluates no argument: nothing below is marked.
  lazyTerm->markEagerArguments(0, NatSet(), NatSet());
  EXPECT_FALSE(static_cast<FreeTerm*>(lazyTerm)->getArgument(0)->isEagerContext());
  other->markEagerArguments(0, NatSet(), NatSet());
  EXPECT_TRUE(static_cast<FreeTerm*>(other)->getArgument(1)->isEagerContext());
  for (Term* t : {pattern, other, variable, lazyTerm})
    t->deepSelfDestruct();
}

// The symbols of the nodes an equation's rhs builds, in order.
std::string
constructionOrder(Equation* e)
{
  StackMachineRhsCompiler compiler;
  EXPECT_TRUE(e->getRhsBuilder().recordInfo(compiler));
  std::ostringstream dump;
  compiler.dump(dump, 0);
  std::string text = dump.str();
  std::string order;
  // Group 1 captures the symbol name between two spaces and a tab; each name is then appended with
  // a blank, hence the trailing space in the expected strings.
  std::regex evaluation("  ([^ \t]+)\tdestination");
  for (auto i = std::sregex_iterator(text.begin(), text.end(), evaluation); i != std::sregex_iterator(); ++i)
    order += (*i)[1].str() + " ";
  return order;
}

TEST_F(Terms, RightHandSidesBuildLargerArgumentsFirstAndReuseMatchedSubterms)
{
  // g(X) is larger than a and comes first; f needs both results and comes last.
  Equation* plain = m.eq(m.app(f, {X(), X()}), m.app(f, {m.app(g, {X()}), m.app(a)}));
  Equation* shared = m.eq(m.app(f, {m.app(g, {X()}), m.app(b)}), m.app(f, {m.app(a), m.app(g, {X()})}));
  m.close();
  EXPECT_EQ(constructionOrder(plain), "g a f ");
  // g(X) is the matched subterm itself: only a and f are built.
  EXPECT_EQ(constructionOrder(shared), "a f ");
  // Only the second equation applies, with X as b: the first needs two equal arguments, and g(b)
  // differs from b.
  TestModule::Result r = m.reduce(m.app(f, {m.app(g, {m.app(b)}), m.app(b)}));
  EXPECT_EQ(r.term, "f(a, g(b))");
}
}  // namespace
