// Applying a symbol's rules: round robin with save and restore, nonexec
// rules, failure, and the trace abort.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "support/RecordingContext.hh"
#include "core/statements/Rule.hh"

namespace
{
class RuleTableTest : public testing::Test
{
protected:
  RuleTableTest()
  {
    Sort* s = m.sort("S");
    m.closeSortSet();
    for (const char* name : {"a", "b", "c", "d", "e"})
      constants.push_back(m.op(name, {}, s));
    f = m.op("f", {s}, s);
    g = m.op("g", {s}, s);
    m.closeSignatureAndFixUps();
    for (int i = 1; i <= 3; ++i)
      m.rl(m.term(constants[0]), m.term(constants[i]));
    Rule* skipped = new Rule(-1, m.term(f, {m.var("X", s)}), m.term(constants[1]));
    skipped->setNonexec();
    m.insertRule(skipped);
    m.rl(m.term(f, {m.term(constants[4])}), m.term(constants[2]));
    m.rl(m.term(f, {m.var("X", s)}), m.term(constants[3]));
    m.rl(m.term(g, {m.term(constants[0])}), m.term(constants[1]));
    m.rl(m.term(g, {m.term(constants[0])}), m.term(constants[2]));
    m.rl(m.term(g, {m.term(constants[4])}), m.term(constants[3]));
    m.closeTheory();
  }

  // Applies the rules of the subject's top symbol once; "-" when none does.
  std::string
  apply(Term* subject)
  {
    DagNode* d = m.dag(subject);
    RewritingContext context(d);
    context.reduce();
    DagNode* r = d->symbol()->ruleRewrite(d, context);
    return r == nullptr ? "-" : MiniModule::text(r);
  }

  MiniModule m;
  std::vector<MiniSymbol*> constants;
  MiniSymbol* f;
  MiniSymbol* g;
};
}  // namespace

TEST_F(RuleTableTest, RulesTakeTurnsAndThePositionCanBeSavedAndRestored)
{
  Symbol* a = constants[0];
  std::string results;
  for (int i = 0; i < 4; ++i)
    results += apply(m.term(a));
  EXPECT_EQ(results, "bcdb");
  m.resetRules();
  EXPECT_EQ(apply(m.term(a)), "b");
  m.saveHiddenState();
  EXPECT_EQ(apply(m.term(a)), "c");
  EXPECT_EQ(apply(m.term(a)), "d");
  m.restoreHiddenState();
  EXPECT_EQ(apply(m.term(a)), "c");
}

TEST_F(RuleTableTest, NonexecRulesArePassedOver)
{
  // f's rules in turn: the nonexec one, f(e) => c, f(X) => d.
  std::string results;
  for (int i = 0; i < 3; ++i)
    results += apply(m.term(f, {m.term(constants[4])}));
  EXPECT_EQ(results, "cdc");
}

// g's rules: g(a) => b, g(a) => c, g(e) => d. When none applies the subject
// is flagged and the rotation stays where it was.
TEST_F(RuleTableTest, FailureIsFlaggedAndLeavesTheRotationWhereItWas)
{
  EXPECT_EQ(apply(m.term(g, {m.term(constants[0])})), "b");
  DagNode* d = m.dag(m.term(g, {m.term(constants[1])}));
  RewritingContext context(d);
  context.reduce();
  EXPECT_EQ(g->ruleRewrite(d, context), nullptr);
  EXPECT_TRUE(d->isUnrewritable());
  EXPECT_EQ(context.getRlCount(), 0);
  EXPECT_EQ(context.getActiveLength(), 0);
  EXPECT_EQ(apply(m.term(g, {m.term(constants[0])})), "c");
}

// An aborted rewrite answers null, like a failure, so that it cannot pass
// for a rewrite: nothing is counted, the rotation stays, and the subject is
// not flagged UNREWRITABLE.
TEST_F(RuleTableTest, AbortedRewriteAnswersNull)
{
  TracingOn tracing;
  DagNode* d = m.dag(m.term(constants[0]));
  RecordingContext context(d);
  context.abortAfter = 0;
  EXPECT_EQ(d->symbol()->ruleRewrite(d, context), nullptr);
  EXPECT_FALSE(d->isUnrewritable());
  EXPECT_EQ(context.getRlCount(), 0);
  EXPECT_EQ(context.getActiveLength(), 0);
  std::vector<std::string> expected = {"rl a"};
  EXPECT_EQ(context.events, expected);
  RewritingContext::traceNeeded = false;
  EXPECT_EQ(apply(m.term(constants[0])), "b");
}
