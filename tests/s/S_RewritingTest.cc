// Rewriting with towers: equations at the top of a tower leave its outer
// applications in place, right-hand sides are folded when next rewritten,
// and user strategies and memoisation work on the whole tower.
#include <gtest/gtest.h>

#include "core/RewritingContext.hh"
#include "foundation/Token.hh"
#include "support/TheorySupport.hh"

namespace
{
class TowerRewriting : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    nat = m.sort("Nat");
    a = m.op("a", {}, nat);
    b = m.op("b", {}, nat);
    f = m.op("f", {nat}, nat);
    h = m.op("h", {nat}, nat);
  }

  TestModule m;
  Sort* nat;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* f;
  FreeSymbol* h;
};
}  // namespace

TEST_F(TowerRewriting, EquationsAtTheTopAndBelow)
{
  S_Symbol* s = iterOp(m, "s", nat, nat);
  m.eq(tower(s, 2, m.app(a)), m.app(b));
  m.eq(m.app(h, {m.var("X", nat)}), tower(s, 2, m.var("X", nat)));
  m.eq(m.app(f, {tower(s, 3, m.var("Y", nat))}), m.var("Y", nat));
  struct Row
  {
    Term* term;
    const char* result;
  };
  Row rows[] = {
    {tower(s, 5, m.app(a)), "s^3(b) : Nat"},
    {tower(s, 2, m.app(a)), "b : Nat"},
    {tower(s, 1, m.app(a)), "s^1(a) : Nat"},
    // The rhs s^2(X) over X = s^3(b) is one tower once reduced.
    {m.app(h, {tower(s, 3, m.app(b))}), "s^5(b) : Nat"},
    {m.app(f, {tower(s, mpz_class("100000000000000000000000"), m.app(b))}), "s^99999999999999999999997(b) : Nat"},
    {m.app(f, {tower(s, 2, m.app(b))}), "f(s^2(b)) : Nat"},
    // A tower over a reducible argument folds what the argument becomes.
    {tower(s, 1, m.app(h, {tower(s, 4, m.app(b))})), "s^7(b) : Nat"},
  };
  for (Row& r : rows)
    EXPECT_EQ(reduced(m, r.term), r.result);
}

// The first match takes the whole rest of the tower, whose own top is then
// rewritten in turn.
TEST_F(TowerRewriting, FirstSolutionTakesTheWholeTower)
{
  S_Symbol* s = iterOp(m, "s", nat, nat);
  m.eq(tower(s, 1, m.var("X", nat)), m.app(f, {m.var("X", nat)}));
  EXPECT_EQ(reduced(m, tower(s, 4, m.app(a))), "f(f(f(f(a)))) : Nat");
}

TEST_F(TowerRewriting, LazyArgumentIsLeftAlone)
{
  Vector<int> lazy;
  lazy.append(0);
  S_Symbol* s = new S_Symbol(Token::encode("s"), lazy, false);
  declare(m, s, {nat}, nat);
  m.eq(m.app(h, {m.var("X", nat)}), m.app(b));
  m.eq(tower(s, 2, m.app(b)), m.app(a));
  // The argument is not reduced, but a tower under it is folded.
  EXPECT_EQ(reduced(m, tower(s, 3, m.app(h, {m.app(a)}))), "s^3(h(a)) : Nat");
  EXPECT_EQ(reduced(m, tower(s, 1, tower(s, 1, m.app(b)))), "a : Nat");
}

TEST_F(TowerRewriting, MemoisedTowersAreReducedOnce)
{
  S_Symbol* s = new S_Symbol(Token::encode("s"), Vector<int>(), true);
  declare(m, s, {nat}, nat);
  m.eq(tower(s, 3, m.app(a)), m.app(b));
  m.close();
  std::int64_t counts[2];
  for (std::int64_t& count : counts)
    {
      RewritingContext context(m.makeDag(tower(s, 1000, m.app(a))));
      context.reduce();
      EXPECT_EQ(text(context.root()), "s^997(b)");
      count = context.getEqCount();
    }
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
}
