// Continuation stacks: one id per distinct stack, strategies compared by
// identity, and the same id whoever pushed first.
#include <gtest/gtest.h>

#include "strategies/StrategyStackManager.hh"
#include "strategies/TrivialStrategy.hh"

TEST(StrategyStackManager, EachDistinctStackHasOneId)
{
  StrategyStackManager stacks;
  TrivialStrategy s(true);
  TrivialStrategy equalToS(true);
  TrivialStrategy t(false);
  const int empty = StrategyStackManager::EMPTY_STACK;

  int sOnEmpty = stacks.push(empty, &s);
  EXPECT_NE(sOnEmpty, empty);
  EXPECT_EQ(stacks.push(empty, &s), sOnEmpty);
  EXPECT_EQ(stacks.top(sOnEmpty), &s);
  EXPECT_EQ(stacks.pop(sOnEmpty), empty);
  // Structurally equal but another object: another stack.
  EXPECT_NE(stacks.push(empty, &equalToS), sOnEmpty);

  // t on s, made along two different orders of first pushes.
  int tOnS = stacks.push(sOnEmpty, &t);
  int tOnEmpty = stacks.push(empty, &t);
  int sOnT = stacks.push(tOnEmpty, &s);
  EXPECT_EQ(stacks.push(stacks.push(empty, &s), &t), tOnS);
  EXPECT_EQ(stacks.push(stacks.push(empty, &t), &s), sOnT);
  EXPECT_NE(tOnS, sOnT);
  EXPECT_EQ(stacks.pop(stacks.pop(tOnS)), empty);
  EXPECT_GT(tOnS, sOnEmpty);
  EXPECT_EQ(stacks.getNrStacks(), 6);
}
