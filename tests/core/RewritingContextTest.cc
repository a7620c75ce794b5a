// The reduce, rewrite and fair-rewrite loops, the trace abort, and what a
// context protects from the collector.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "support/RecordingContext.hh"
#include "core/memory/DagMemory.hh"
#include "core/RewritingContext.hh"

namespace
{
// Peano naturals with addition, and constants a, b, c, d, e, with the rules
// a => b => c => d => a and pairs f(_, _).
class RewritingContextTest : public testing::Test
{
protected:
  RewritingContextTest()
  {
    nat = m.sort("Nat");
    s = m.sort("S");
    m.closeSortSet();
    zero = m.op("0", {}, nat);
    succ = m.op("s", {nat}, nat);
    plus = m.op("+", {nat, nat}, nat);
    for (const char* name : {"a", "b", "c", "d", "e"})
      constants.push_back(m.op(name, {}, s));
    f = m.op("f", {s, s}, s);
    g = m.op("g", {s}, s);
    m.closeSignatureAndFixUps();
    m.eq(m.term(plus, {m.var("X", nat), m.term(zero)}), m.var("X", nat));
    m.eq(m.term(plus, {m.var("X", nat), m.term(succ, {m.var("Y", nat)})}),
         m.term(succ, {m.term(plus, {m.var("X", nat), m.var("Y", nat)})}));
    m.eq(m.term(g, {m.var("Z", s)}), m.var("Z", s));
    for (int i = 0; i < 4; ++i)
      m.rl(constant(i), constant((i + 1) % 4));
    m.closeTheory();
  }

  Term* constant(int i) { return m.term(constants[i]); }
  Term* number(int n) { return n == 0 ? m.term(zero) : m.term(succ, {number(n - 1)}); }

  MiniModule m;
  Sort* nat;
  Sort* s;
  MiniSymbol* zero;
  MiniSymbol* succ;
  MiniSymbol* plus;
  std::vector<MiniSymbol*> constants;
  MiniSymbol* f;
  MiniSymbol* g;
};
}  // namespace

TEST_F(RewritingContextTest, ReduceComputesTheNormalFormAndItsSort)
{
  RewritingContext context(m.dag(m.term(plus, {number(2), number(2)})));
  context.reduce();
  EXPECT_EQ(MiniModule::text(context.root()), "s(s(s(s(0))))");
  EXPECT_TRUE(context.root()->isReduced());
  EXPECT_EQ(context.root()->getSort(), nat);
  EXPECT_EQ(context.getEqCount(), 3);
  EXPECT_EQ(context.getTotalCount(), 3);
}

TEST_F(RewritingContextTest, RewriteWithLimitZeroOnlyReduces)
{
  RewritingContext context(m.dag(m.term(f, {m.term(g, {constant(0)}), constant(4)})));
  context.rewrite(0);
  EXPECT_EQ(MiniModule::text(context.root()), "f(a, e)");
  EXPECT_EQ(context.getEqCount(), 1);
  EXPECT_EQ(context.getRlCount(), 0);
}

// Positions are tried breadth-first, left to right, and the search restarts
// at the root after every rewrite: while a shallow position can be
// rewritten, deeper ones are never tried.
TEST_F(RewritingContextTest, RewriteTriesPositionsBreadthFirstFromTheRoot)
{
  struct Case
  {
    Term* start;
    std::vector<std::string> steps;
  };
  Case cases[] = {
    {m.term(f, {m.term(f, {constant(0), constant(1)}), constant(0)}),
     {"f(f(a, b), b)", "f(f(a, b), c)", "f(f(a, b), d)", "f(f(a, b), a)"}},
    {m.term(f, {m.term(f, {constant(0), constant(1)}), constant(4)}),
     {"f(f(b, b), e)", "f(f(c, b), e)", "f(f(d, b), e)", "f(f(a, b), e)"}},
  };
  for (Case& k : cases)
    {
      Term* copy = k.start->deepCopy();
      RewritingContext stepwise(m.dag(k.start));
      for (const std::string& step : k.steps)
        {
          stepwise.rewrite(1);
          EXPECT_EQ(MiniModule::text(stepwise.root()), step);
        }
      RewritingContext whole(m.dag(copy));
      whole.rewrite(static_cast<std::int64_t>(k.steps.size()));
      EXPECT_EQ(MiniModule::text(whole.root()), k.steps.back());
      EXPECT_EQ(whole.getRlCount(), static_cast<std::int64_t>(k.steps.size()));
    }
}

TEST_F(RewritingContextTest, PositionsWithoutRulesAreFlagged)
{
  RewritingContext context(m.dag(m.term(f, {m.term(g, {constant(4)}), constant(4)})));
  context.rewrite(-1);
  DagNode* root = context.root();
  EXPECT_EQ(MiniModule::text(root), "f(e, e)");
  EXPECT_EQ(context.getRlCount(), 0);
  EXPECT_TRUE(root->isUnrewritable());
  EXPECT_FALSE(root->isUnstackable());  // its arguments were stacked
  DagNode* e = static_cast<MiniDagNode*>(root)->arg(0);
  EXPECT_TRUE(e->isUnrewritable());
  EXPECT_TRUE(e->isUnstackable());
  // The next run finds nothing to stack below the root.
  context.rewrite(-1);
  EXPECT_TRUE(root->isUnstackable());
}

// An abort stops the loop at once: the aborted attempt is not counted and
// the root is the well-formed dag reached so far.
TEST_F(RewritingContextTest, TraceAbortStopsRewritingAtOnce)
{
  TracingOn tracing;
  RecordingContext context(m.dag(m.term(f, {constant(0), constant(0)})));
  context.abortAfter = 1;
  context.rewrite(-1);
  EXPECT_EQ(MiniModule::text(context.root()), "f(b, a)");
  EXPECT_EQ(context.getRlCount(), 1);
  std::vector<std::string> expected = {"rl a", "after b", "rl b"};
  EXPECT_EQ(context.events, expected);
}

// Gas 3 at a position, limit 2: the run stops in the middle of the visit;
// continuing resumes at the same position with the gas that was left, and
// only then moves on to the next position.
TEST_F(RewritingContextTest, FairRewritingSpendsGasPerPositionAndResumes)
{
  RewritingContext context(m.dag(m.term(f, {constant(0), constant(0)})));
  context.fairRewrite(2, 3);
  EXPECT_EQ(MiniModule::text(context.root()), "f(c, a)");
  context.fairContinue(1);
  EXPECT_EQ(MiniModule::text(context.root()), "f(d, a)");
  context.fairContinue(1);
  EXPECT_EQ(MiniModule::text(context.root()), "f(d, b)");
  EXPECT_EQ(context.getRlCount(), 4);
}

TEST_F(RewritingContextTest, FairContinueAfterAFinishedRunDoesNothing)
{
  RewritingContext context(m.dag(m.term(f, {m.term(g, {constant(4)}), constant(4)})));
  context.fairRewrite(-1, 1);
  EXPECT_EQ(MiniModule::text(context.root()), "f(e, e)");
  EXPECT_EQ(context.getEqCount(), 1);
  context.fairContinue(5);
  EXPECT_EQ(context.getRlCount(), 0);
}

// A limit of 0 allows no rewrite in any loop; a fair run with limit 0 can
// still be continued.
TEST_F(RewritingContextTest, FairRewritingWithLimitZeroOnlyReduces)
{
  RewritingContext context(m.dag(m.term(f, {m.term(g, {constant(0)}), constant(4)})));
  context.fairRewrite(0, 1);
  EXPECT_EQ(MiniModule::text(context.root()), "f(a, e)");
  EXPECT_EQ(context.getRlCount(), 0);
  context.fairContinue(0);
  EXPECT_EQ(context.getRlCount(), 0);
  context.fairContinue(1);
  EXPECT_EQ(MiniModule::text(context.root()), "f(b, e)");
  EXPECT_EQ(context.getRlCount(), 1);

  RewritingContext stepped(m.dag(constant(0)));
  stepped.fairStart(1);
  std::int64_t limit = 0;
  EXPECT_FALSE(stepped.fairTraversalStep(limit));
  EXPECT_EQ(stepped.getRlCount(), 0);
  limit = 1;
  EXPECT_TRUE(stepped.fairTraversalStep(limit));
  EXPECT_EQ(limit, 0);
  EXPECT_EQ(MiniModule::text(stepped.root()), "b");
}

TEST_F(RewritingContextTest, FairRewriteAtTheRootReplacesTheRoot)
{
  RewritingContext context(m.dag(constant(0)));
  context.fairRewrite(3, 1);
  EXPECT_EQ(MiniModule::text(context.root()), "d");
  EXPECT_EQ(context.getRlCount(), 3);
}

TEST_F(RewritingContextTest, TraceAbortStopsFairRewritingWithAWellFormedRoot)
{
  TracingOn tracing;
  RecordingContext context(m.dag(m.term(f, {constant(0), constant(1)})));
  context.abortAfter = 2;
  context.fairRewrite(-1, 5);
  EXPECT_EQ(MiniModule::text(context.root()), "f(c, b)");
  EXPECT_EQ(context.getRlCount(), 2);
}

TEST_F(RewritingContextTest, CountsAddUpAndReset)
{
  RewritingContext outer(m.dag(constant(0)));
  RewritingContext* inner = outer.makeSubcontext(m.dag(m.term(plus, {number(1), number(2)})), RewritingContext::UNSPECIFIED);
  inner->reduce();
  inner->incrementMembershipCount();
  inner->incrementRlCount(2);
  inner->incrementNarrowingCount();
  inner->incrementVariantNarrowingCount(3);
  outer.addCountsFrom(*inner);
  outer.addCountsFrom(*inner);
  delete inner;
  EXPECT_EQ(outer.getMembershipCount(), 2);
  EXPECT_EQ(outer.getEqCount(), 6);
  EXPECT_EQ(outer.getRlCount(), 4);
  EXPECT_EQ(outer.getNarrowingCount(), 2);
  EXPECT_EQ(outer.getVariantNarrowingCount(), 6);
  EXPECT_EQ(outer.getTotalCount(), 20);
  outer.resetCounts();
  EXPECT_EQ(outer.getTotalCount(), 8);  // the narrowing counts stay
}

// A context for matching only has no root, but its active bindings are
// protected all the same; inactive and null bindings are not looked at.
TEST_F(RewritingContextTest, ActiveBindingsSurviveCollectionsWithOrWithoutRoot)
{
  DagNode* bound = m.dag(m.term(f, {constant(0), constant(1)}));
  DagNode* inactive = m.dag(m.term(f, {constant(2), constant(3)}));
  RewritingContext matching(3);
  matching.bind(0, bound);
  matching.bind(2, inactive);
  matching.setActiveLength(2);
  DagMemory::collectGarbage();
  EXPECT_TRUE(bound->isMarked());
  EXPECT_TRUE(static_cast<MiniDagNode*>(bound)->arg(1)->isMarked());
  EXPECT_FALSE(inactive->isMarked());

  RewritingContext rooted(m.dag(constant(4)));
  DagNode* other = m.dag(m.term(g, {constant(0)}));
  rooted.clear(1);
  rooted.bind(0, other);
  DagMemory::collectGarbage();
  EXPECT_TRUE(rooted.root()->isMarked());
  EXPECT_TRUE(other->isMarked());
}

// Contexts made after others were deleted reuse their memory: the bindings
// must still come out null, as many as asked for, whatever sizes and
// bindings the earlier contexts had and in whatever order they ended.
TEST_F(RewritingContextTest, ContextsMadeAfterDeletedOnesStartClean)
{
  DagNode* bound = m.dag(constant(0));
  for (int round = 0; round < 3; ++round)
    {
      std::vector<RewritingContext*> contexts;
      for (int size : {7, 2, 40, 1, 5})
        {
          RewritingContext* c = new RewritingContext(size);
          ASSERT_EQ(c->getSize(), size);
          ASSERT_EQ(c->getActiveLength(), size);
          for (int i = 0; i < size; ++i)
            {
              EXPECT_EQ(c->value(i), nullptr);
              c->bind(i, bound);
            }
          contexts.push_back(c);
        }
      // Deleted out of order, so that blocks of several sizes come back.
      for (int i : {1, 3, 0, 4, 2})
        delete contexts[i];
    }
  RewritingContext* rooted = new RewritingContext(m.dag(constant(1)));
  EXPECT_EQ(rooted->getActiveLength(), 0);
  for (int i = 0; i < rooted->getSize(); ++i)
    EXPECT_EQ(rooted->value(i), nullptr);
  delete rooted;
}
