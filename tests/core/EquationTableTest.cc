// Applying a symbol's equations: owise equations last, the fast path, the
// traced path and its abort, rewriting in place.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "support/RecordingContext.hh"
#include "core/statements/Equation.hh"

namespace
{
// Gives f two overlapping equations, an owise f(X) = b and an ordinary f(a) = c, and checks which
// one is applied and what is left behind. The module has to go through its stages in order: sorts,
// operators, closed signature, equations, closed theory. The tests then either call f's apply
// methods directly on a subject or let a context reduce it. Success shows in the return value, the
// text of the subject and the context's equation count.
class EquationTableTest : public testing::Test
{
protected:
  EquationTableTest()
  {
    Sort* s = m.sort("S");
    m.closeSortSet();
    a = m.op("a", {}, s);
    b = m.op("b", {}, s);
    c = m.op("c", {}, s);
    f = m.op("f", {s}, s);
    m.closeSignatureAndFixUps();
    // The owise equation is inserted first, yet ends up last.
    owise = m.eq(m.term(f, {m.var("X", s)}), m.term(b), {}, true);
    // Both equations match f(a), so the result c instead of b proves the order in which they are
    // tried.
    ordinary = m.eq(m.term(f, {m.term(a)}), m.term(c));
    m.closeTheory();
  }

  MiniModule m;
  MiniSymbol* a;
  MiniSymbol* b;
  MiniSymbol* c;
  MiniSymbol* f;
  Equation* owise;
  Equation* ordinary;
};
}  // namespace

TEST_F(EquationTableTest, OwiseEquationsComeAfterTheOthers)
{
  const Vector<Equation*>& table = f->getEquations();
  ASSERT_EQ(table.length(), 2);
  EXPECT_EQ(table[0], ordinary);
  EXPECT_EQ(table[1], owise);

  struct Case
  {
    Symbol* argument;
    bool nonOwiseOnly;
    bool rewrites;
    const char* result;
  };
  // With b as argument only the owise equation matches, so leaving owise equations out keeps f(b)
  // unchanged.
  const Case cases[] = {
    {a, false, true, "c"},
    {a, true, true, "c"},
    {b, false, true, "b"},
    {b, true, false, "f(b)"},
  };
  for (const Case& k : cases)
    {
      DagNode* subject = m.dag(m.term(f, {m.term(k.argument)}));
      RewritingContext context(subject);
      // The apply methods are called directly, without reduce(), so the argument is reduced here
      // beforehand.
      reduceDag(static_cast<MiniDagNode*>(subject)->arg(0), context);
      bool rewrote = k.nonOwiseOnly ? f->applyNonOwiseEquations(subject, context, nullptr)
                                    : f->applyEquations(subject, context, nullptr);
      EXPECT_EQ(rewrote, k.rewrites);
      // Rewritten in place: the redex keeps its identity.
      EXPECT_EQ(MiniModule::text(subject), k.result);
      EXPECT_EQ(context.getEqCount(), k.rewrites ? 1 : 0);
      // The active part of the substitution must be back to 0 after a failed attempt as well as
      // after a rewrite.
      EXPECT_EQ(context.getActiveLength(), 0);
    }
}

TEST_F(EquationTableTest, TracingSeesEveryRewriteAndCanAbortIt)
{
  TracingOn tracing;
  DagNode* subject = m.dag(m.term(f, {m.term(a)}));
  RecordingContext context(subject);
  context.reduce();
  EXPECT_EQ(MiniModule::text(context.root()), "c");
  std::vector<std::string> expected = {"eq 0 f(a)", "after c"};
  EXPECT_EQ(context.events, expected);

  DagNode* other = m.dag(m.term(f, {m.term(a)}));
  RecordingContext aborting(other);
  aborting.abortAfter = 0;
  // An abort stops the whole attempt: the owise equation, which also matches f(a), is not tried
  // next, or the text would be b.
  EXPECT_FALSE(f->applyEquations(other, aborting, nullptr));
  EXPECT_EQ(MiniModule::text(other), "f(a)");
  EXPECT_EQ(aborting.getEqCount(), 0);
  EXPECT_EQ(aborting.getActiveLength(), 0);
}
