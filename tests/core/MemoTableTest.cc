// Memoised operators: one rewrite per distinct subject, counted and traced
// as a memo hit afterwards, until the module clears its memo map.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "support/RecordingContext.hh"
#include "core/memory/ModuleMemoMap.hh"

namespace
{
// Reduces terms headed by the memoised h, with h(X) = g(X) and g(X) = X, and reads the effect of
// memoisation from the equation count. A first reduction of h(a) takes both steps and records the
// result; a later one jumps to it in a single counted step. The memo map belongs to the module, so
// it outlives the contexts made for the separate reductions.
class MemoTableTest : public testing::Test
{
protected:
  MemoTableTest()
  {
    Sort* s = m.sort("S");
    m.closeSortSet();
    a = m.op("a", {}, s);
    b = m.op("b", {}, s);
    g = m.op("g", {s}, s);
    // The last argument makes h memoised; g is not, so g(a) costs its rewrite again on each
    // reduction.
    h = m.op("h", {s}, s, true);
    m.closeSignatureAndFixUps();
    m.eq(m.term(h, {m.var("X", s)}), m.term(g, {m.var("X", s)}));
    m.eq(m.term(g, {m.var("X", s)}), m.var("X", s));
    m.closeTheory();
  }

  // Uses a new context per call, so the count covers this reduction alone while earlier memo
  // entries still apply.
  std::int64_t
  rewritesToReduce(Term* term, std::string* result = nullptr)
  {
    RewritingContext context(m.dag(term));
    context.reduce();
    if (result != nullptr)
      *result = MiniModule::text(context.root());
    return context.getEqCount();
  }

  MiniModule m;
  MiniSymbol* a;
  MiniSymbol* b;
  MiniSymbol* g;
  MiniSymbol* h;
};
}  // namespace

TEST_F(MemoTableTest, EqualSubjectsRewriteOnce)
{
  std::string result;
  EXPECT_EQ(rewritesToReduce(m.term(h, {m.term(a)}), &result), 2);
  EXPECT_EQ(result, "a");
  EXPECT_EQ(rewritesToReduce(m.term(h, {m.term(a)}), &result), 1);
  EXPECT_EQ(result, "a");
  EXPECT_EQ(rewritesToReduce(m.term(h, {m.term(g, {m.term(a)})}), &result), 2);  // g(a), then a hit
  // A different argument is a different subject, so h(b) takes the full two steps.
  EXPECT_EQ(rewritesToReduce(m.term(h, {m.term(b)})), 2);
  m.clearMemo();
  EXPECT_EQ(rewritesToReduce(m.term(h, {m.term(a)})), 2);
}

TEST_F(MemoTableTest, AHitIsTracedAsAMemoRewrite)
{
  // Fills the memo table before tracing starts, so that the recorded reduction is a hit.
  rewritesToReduce(m.term(h, {m.term(a)}));
  TracingOn tracing;
  RecordingContext context(m.dag(m.term(h, {m.term(a)})));
  context.reduce();
  // The hit goes from h(a) straight to a; no g(a) step is traced.
  std::vector<std::string> expected = {"eq 2 h(a)", "after a"};
  EXPECT_EQ(context.events, expected);

  RecordingContext aborting(m.dag(m.term(h, {m.term(a)})));
  aborting.abortAfter = 0;
  aborting.reduce();
  EXPECT_EQ(aborting.getEqCount(), 0);
  EXPECT_EQ(MiniModule::text(aborting.root()), "h(a)");
}

TEST_F(MemoTableTest, MemoMapIndexesAndNormalForms)
{
  ModuleMemoMap* map = m.getMemoMap();
  EXPECT_EQ(m.getMemoMap(), map);
  DagNode* subject = m.dag(m.term(a));
  int i = map->indexOfSource(subject);
  // The map holds its own copy: subjects are rewritten in place, which would otherwise change the
  // stored key.
  EXPECT_NE(map->canonicalAt(i), subject);
  EXPECT_EQ(map->getToIndex(i), -1);
  // An index past the end of the table reads as -1, the same as an entry without a normal form.
  EXPECT_EQ(map->getToIndex(i + 5), -1);
  // Writing past the end extends the table, and the gap must read as unset: with i = 0, entry 3 is
  // set and entry 2 is still -1.
  map->setToIndex(i + 3, i);
  EXPECT_EQ(map->getToIndex(i + 3), i);
  EXPECT_EQ(map->getToIndex(i + 2), -1);
}
