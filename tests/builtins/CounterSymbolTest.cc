// The counter's hidden state: rule rewrites count up, a reset of the rules
// starts again at 0, and a saved value comes back when it is restored.
#include <gtest/gtest.h>

#include "NumberModule.hh"
#include "core/RewritingContext.hh"
#include "foundation/Token.hh"

TEST(CounterSymbol, CountsResetsAndRestores)
{
  NumberModule n;
  CounterSymbol* counter = new CounterSymbol(Token::encode("counter"));
  declare(n.m, counter, {}, n.nat);
  ASSERT_TRUE(counter->attachIdHook("CounterSymbol", Vector<const char*>()));
  n.hookUp(counter);
  n.m.close();
  DagNode* subject = counter->createDagNode(Vector<DagNode*>());
  RewritingContext context(subject);
  mpz_class scratch;
  auto next = [&] {
    DagNode* d = counter->ruleRewrite(subject, context);
    return d == nullptr ? mpz_class(-1) : n.succ->naturalOfDag(d, scratch);
  };
  EXPECT_EQ(next(), 0);
  EXPECT_EQ(next(), 1);
  counter->saveHiddenState();
  EXPECT_EQ(next(), 2);
  EXPECT_EQ(next(), 3);
  counter->restoreHiddenState();
  EXPECT_EQ(next(), 2);
  counter->resetRules();
  EXPECT_EQ(next(), 0);
  EXPECT_EQ(context.getRlCount(), 6);
}
