// The readers and builders of naturals, integers and rationals, and the
// built-in replacement step they rewrite through.
#include <gtest/gtest.h>

#include "NumberModule.hh"
#include "core/RewritingContext.hh"
#include "foundation/Token.hh"

namespace
{
// Builds values through the successor, minus and division symbols and reads them back, as terms
// and as dags, then checks how a redex is overwritten in place. The fixture closes the number
// module before each test, because no test here adds operators of its own. Readers are tried on
// well-formed and on malformed input, since they double as the test for what counts as a number.
// AbortingContext stands in for a tracer that stops each step.
class NumberHelpers : public ::testing::Test
{
protected:
  void SetUp() override { m.m.close(); }

  DagNode* dag(const mpz_class& n) { return m.m.makeDag(m.number(n)); }

  NumberModule m;
};

// Counts the built-in steps it is told of, and asks every one to stop.
class AbortingContext : public RewritingContext
{
public:
  explicit AbortingContext(DagNode* root) : RewritingContext(root) {}

  // The comparison adds 1 for a built-in step and 0 for another kind.
  void traceBeforeEquation(DagNode*, const Equation*, int type) override { builtInSteps += type == BUILTIN; }
  bool traceAbort() override { return true; }

  int builtInSteps = 0;
};
}  // namespace

TEST_F(NumberHelpers, NaturalsAreZeroOrOneTowerAboveIt)
{
  SuccSymbol* s = m.succ;
  mpz_class scratch;
  DagNode* three = dag(3);
  ASSERT_TRUE(s->isNaturalDag(three));
  EXPECT_EQ(s->naturalOfDag(three, scratch), 3);
  EXPECT_TRUE(s->isNaturalDag(dag(0)));
  EXPECT_EQ(s->naturalOfDag(dag(0), scratch), 0);
  // s s s 0 folds into the same one node.
  DagNode* nested = m.m.makeDag(apply(s, {apply(s, {apply(s, {m.m.app(m.zero)})})}));
  EXPECT_EQ(text(nested), "s_^3(0)");
  EXPECT_TRUE(s->isNaturalDag(nested));
  // A successor above anything but the zero is no natural.
  Term* overVariable = tower(s, 2, m.m.var("X", m.nat));
  EXPECT_FALSE(s->isNaturalTerm(overVariable));
  // The term was only inspected and never became a dag, so the test still has to free it.
  overVariable->deepSelfDestruct();
  EXPECT_FALSE(s->isNaturalDag(m.m.makeDag(m.m.app(m.trueSymbol))));
}

TEST_F(NumberHelpers, FixedWidthReadersRefuseWhatDoesNotFit)
{
  struct Row
  {
    const char* value;
    bool fitsInt;
    bool fitsInt64;
  };
  // The rows sit on both sides of each limit: 2^31 - 1 is the last value for int, 2^63 - 1 the
  // last for int64.
  const Row rows[] = {
    {"0", true, true},
    {"2147483647", true, true},
    {"2147483648", false, true},
    {"4611686018427387904", false, true},  // 2^62: no longer in the node itself
    {"9223372036854775807", false, true},
    {"9223372036854775808", false, false},
    {"100000000000000000000", false, false},
  };
  for (const Row& r : rows)
    {
      DagNode* d = dag(mpz_class(r.value));
      // No row holds -1, so a reader that returned true without storing a value would fail the
      // comparison below.
      int i = -1;
      std::int64_t j = -1;
      EXPECT_EQ(m.succ->naturalOfDagAsInt(d, i), r.fitsInt) << r.value;
      EXPECT_EQ(m.succ->naturalOfDagAsInt64(d, j), r.fitsInt64) << r.value;
      if (r.fitsInt)
        {
          EXPECT_EQ(mpz_class(i), mpz_class(r.value));
        }
      if (r.fitsInt64)
        {
          // The value goes through a string because mpz_class has no constructor from long long,
          // which int64_t is on some platforms.
          EXPECT_EQ(mpz_class(std::to_string(j)), mpz_class(r.value));
        }
    }
  std::int64_t j;
  // A negative number is a minus node, not a successor node, so it is refused although -1 would
  // fit the width.
  EXPECT_FALSE(m.succ->naturalOfDagAsInt64(dag(-1), j));
}

TEST_F(NumberHelpers, ZeroDagIsSharedAndZeroTermIsFresh)
{
  // This compares pointers: both overloads hand out the very same zero node.
  EXPECT_EQ(m.succ->makeNaturalDag(mpz_class(0)), m.succ->makeNaturalDag(std::uint64_t(0)));
  Term* a = m.succ->makeNaturalTerm(0);
  Term* b = m.succ->makeNaturalTerm(0);
  // Terms, in contrast, are separate objects that are merely equal, so each has to be destroyed on
  // its own.
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->equal(b));
  a->deepSelfDestruct();
  b->deepSelfDestruct();
  DagNode* big = m.succ->makeNaturalDag(mpz_class("123456789012345678901234567890"));
  mpz_class scratch;
  EXPECT_EQ(m.succ->naturalOfDag(big, scratch), mpz_class("123456789012345678901234567890"));
}

TEST_F(NumberHelpers, RewritingToANaturalRebuildsTheRedex)
{
  DagNode* zeroDag = m.succ->makeNaturalDag(std::uint64_t(0));
  // Rewriting to 0 copies this node with its flag, so it has to be marked reduced before the first
  // rewrite.
  zeroDag->setReduced();
  DagNode* redex = m.m.makeDag(apply(m.minus, {m.number(0)}));
  RewritingContext context(redex);
  // To 0: a clone of the zero dag, reduced as it is.
  ASSERT_TRUE(m.succ->rewriteToNatural(redex, context, std::uint64_t(0)));
  EXPECT_EQ(redex->symbol(), m.zero);
  EXPECT_TRUE(redex->isReduced());
  // To n > 0: a successor node in the same cell, not yet reduced.
  ASSERT_TRUE(m.succ->rewriteToNatural(redex, context, mpz_class(5)));
  EXPECT_EQ(text(redex), "s_^5(0)");
  EXPECT_FALSE(redex->isReduced());
  // Each of the two replacements counts as one equation step.
  EXPECT_EQ(context.getEqCount(), 2);
}

TEST_F(NumberHelpers, AnAbortedBuiltInStepLeavesTheRedex)
{
  DagNode* redex = m.m.makeDag(apply(m.minus, {m.number(0)}));
  AbortingContext context(redex);
  // The flag is static and would carry over into other tests, so it is set for this one call and
  // cleared before the checks.
  RewritingContext::traceNeeded = true;
  bool rewritten = m.succ->rewriteToNatural(redex, context, mpz_class(7));
  RewritingContext::traceNeeded = false;
  EXPECT_FALSE(rewritten);
  // The step is announced once and then abandoned: the redex keeps its minus node and no equation
  // is counted.
  EXPECT_EQ(context.builtInSteps, 1);
  EXPECT_EQ(text(redex), "-_(0)");
  EXPECT_EQ(context.getEqCount(), 0);
}

TEST_F(NumberHelpers, NegativesAreTheMinusAboveANonZeroNatural)
{
  mpz_class value;
  // The builder takes the negative value itself, not its magnitude: -5 gives the minus above
  // s_^5(0).
  DagNode* minusFive = m.minus->makeNegativeDag(mpz_class(-5));
  ASSERT_TRUE(m.minus->isNegativeDag(minusFive));
  EXPECT_EQ(m.minus->negativeOfDag(minusFive, value), -5);
  EXPECT_EQ(text(minusFive), "-_(s_^5(0))");
  // The minus of 0 is a term that computes, not a negative number.
  EXPECT_FALSE(m.minus->isNegativeDag(dag(0)));
  EXPECT_FALSE(m.minus->isNegativeDag(m.m.makeDag(apply(m.minus, {m.number(0)}))));
  // The sign picks the form: -3 becomes a minus above a tower of 3, while 3 below is the bare
  // tower.
  Term* t = m.minus->makeIntegerTerm(mpz_class(-3));
  ASSERT_TRUE(m.minus->isNegativeTerm(t));
  EXPECT_EQ(m.minus->negativeOfTerm(t, value), -3);
  t->deepSelfDestruct();
  t = m.minus->makeIntegerTerm(mpz_class(3));
  EXPECT_EQ(text(t), "s_^3(0)");
  t->deepSelfDestruct();
}

TEST_F(NumberHelpers, RationalBuildersTakeTheFractionAsGiven)
{
  DivisionSymbol* d = m.division;
  // A zero numerator gives the shared zero node and the 7 is dropped; a denominator of 1 likewise
  // leaves a plain integer.
  EXPECT_EQ(d->makeRationalDag(0, 7), m.succ->makeNaturalDag(std::uint64_t(0)));
  EXPECT_EQ(text(d->makeRationalDag(5, 1)), "s_^5(0)");
  // Common factors stay: -6/4 is not turned into -3/2, so lowest terms are up to the caller.
  DagNode* q = d->makeRationalDag(-6, 4);
  EXPECT_EQ(text(q), "_/_(-_(s_^6(0)), s_^4(0))");
  ASSERT_TRUE(d->isRationalDag(q));
  mpz_class numerator;
  mpz_class denominator;
  // The numerator comes back through its reference and the denominator as the result.
  EXPECT_EQ(d->rationalOfDag(q, numerator, denominator), 4);
  EXPECT_EQ(numerator, -6);
  // Unlike the dag builder, the term builder keeps a denominator of 1.
  Term* t = d->makeRationalTerm(5, 1);
  EXPECT_EQ(text(t), "_/_(s_^5(0), s_^1(0))");
  EXPECT_TRUE(d->isRationalTerm(t));
  t->deepSelfDestruct();
  // Zero numerators and denominators are no rational form.
  EXPECT_FALSE(d->isRationalDag(m.m.makeDag(apply(d, {m.number(0), m.number(5)}))));
  EXPECT_FALSE(d->isRationalDag(m.m.makeDag(apply(d, {m.number(5), m.number(0)}))));
}
