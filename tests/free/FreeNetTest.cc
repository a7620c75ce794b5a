// Discrimination nets: which positions are tested, subsumption, shared
// nodes, the order in which equations are tried, the remainder classes and
// the slow path under tracing.
#include <gtest/gtest.h>

#include "core/statements/EqualityConditionFragment.hh"
#include "core/RewritingContext.hh"
#include "theories/free/FreePreNet.hh"
#include "theories/free/FreeRemainder.hh"
#include "theories/free/FreeTerm.hh"
#include "support/TestModule.hh"

namespace
{
// Sorts S (alone in its kind), constants a, b, c, unary g, k, h (declared
// in that order, so k's index lies between g's and h's), binary f, and
// markers r1, r2, r3 for the right-hand sides.
class Nets : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    s = m.sort("S");
    a = m.op("a", {}, s);
    b = m.op("b", {}, s);
    c = m.op("c", {}, s);
    g = m.op("g", {s}, s);
    k = m.op("k", {s}, s);
    h = m.op("h", {s}, s);
    f = m.op("f", {s, s}, s);
    r[0] = m.op("r1", {}, s);
    r[1] = m.op("r2", {}, s);
    r[2] = m.op("r3", {}, s);
  }

  Term* X() { return m.var("X", s); }
  Term* Y() { return m.var("Y", s); }
  Term* C(FreeSymbol* constant) { return m.app(constant); }
  Term* F(Term* x, Term* y) { return m.app(f, {x, y}); }
  Term* U(FreeSymbol* unary, Term* x) { return m.app(unary, {x}); }
  ConditionFragment* alwaysTrue() { return new EqualityConditionFragment(C(a), C(a)); }
  ConditionFragment* alwaysFalse() { return new EqualityConditionFragment(C(a), C(b)); }

  // The normal form of the term, printed.
  std::string reduce(Term* t) { return m.reduce(t).term; }

  TestModule m;
  Sort* s;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* c;
  FreeSymbol* g;
  FreeSymbol* k;
  FreeSymbol* h;
  FreeSymbol* f;
  FreeSymbol* r[3];
};

TEST_F(Nets, VariableOnlyPatternNeedsNoTest)
{
  m.eq(F(X(), Y()), C(r[0]));
  m.close();
  EXPECT_EQ(f->getNet().getNrTestNodes(), 0);
  EXPECT_EQ(f->getNet().getNrLeaves(), 1);
  EXPECT_EQ(reduce(F(C(a), U(g, C(b)))), "r1");
}

TEST_F(Nets, OnlyStablePositionsAreTestedAndMissesFail)
{
  m.eq(F(X(), U(g, Y())), C(r[0]));
  m.eq(F(X(), U(h, Y())), C(r[1]));
  m.close();
  // One test, of the second argument, with arcs g and h and no default.
  EXPECT_EQ(f->getNet().getNrTestNodes(), 2);
  EXPECT_EQ(f->getNet().getNrLeaves(), 2);
  struct Row
  {
    Term* subject;
    const char* normalForm;
  };
  Row rows[] = {
    {F(C(a), U(g, C(b))), "r1"},
    {F(C(b), U(h, C(a))), "r2"},
    // k lies between g and h in symbol order; c and f outside.
    {F(C(a), U(k, C(a))), "f(a, k(a))"},
    {F(C(a), C(c)), "f(a, c)"},
    {F(C(a), F(C(a), C(a))), "f(a, f(a, a))"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(reduce(row.subject), row.normalForm);
}

TEST_F(Nets, SubsumedPatternsReachNoLeaf)
{
  m.eq(F(C(a), X()), C(r[0]));
  m.eq(F(C(a), C(b)), C(r[1]));
  m.eq(F(C(b), X()), C(r[2]));
  m.close();
  const FreeNet& net = f->getNet();
  for (int leaf = 0; leaf < net.getNrLeaves(); ++leaf)
    EXPECT_EQ(net.getLeafPatterns(leaf).count(1), 0u);
  EXPECT_EQ(reduce(F(C(a), C(b))), "r1");
  EXPECT_EQ(reduce(F(C(b), C(b))), "r3");
}

TEST_F(Nets, ConditionalPatternsNeverSubsumeAndEarlierEquationsWin)
{
  m.eq(U(g, X()), C(r[0]), false, {alwaysFalse()});
  m.eq(U(g, X()), C(r[1]));
  m.eq(U(h, X()), C(r[0]), false, {alwaysTrue()});
  m.eq(U(h, X()), C(r[1]));
  m.close();
  ASSERT_EQ(g->getNet().getNrLeaves(), 1);
  EXPECT_EQ(g->getNet().getLeafPatterns(0).size(), 2u);
  EXPECT_EQ(reduce(U(g, C(a))), "r2");
  EXPECT_EQ(reduce(U(h, C(a))), "r1");
}

TEST_F(Nets, EqualLiveSetsAndFringesShareOneLeaf)
{
  m.eq(F(C(a), C(b)), C(r[0]), false, {alwaysFalse()});
  m.eq(F(X(), Y()), C(r[1]));
  m.close();
  // The default of the first test and that of the second both leave only
  // the second pattern with nothing to test.
  EXPECT_EQ(f->getNet().getNrLeaves(), 2);
  for (Term* t : {F(C(a), C(b)), F(C(a), C(c)), F(C(c), C(c))})
    EXPECT_EQ(reduce(t), "r2");
}

TEST_F(Nets, PositionsAreNumberedInOrderOfFirstRequest)
{
  m.eq(F(U(g, C(a)), X()), C(r[0]));
  m.close();
  FreePreNet preNet;
  preNet.buildFromEquations(f);
  const FreePositionTable& positions = preNet.getPositions();
  ASSERT_GE(positions.getNrPositions(), 3);
  EXPECT_EQ(positions.getPosition(0).length(), 0);
  ASSERT_EQ(positions.getPosition(1).length(), 1);
  EXPECT_EQ(positions.getPosition(1)[0], 1);
  ASSERT_EQ(positions.getPosition(2).length(), 1);
  EXPECT_EQ(positions.getPosition(2)[0], 0);
}

TEST_F(Nets, OverlappingPatternsTryEquationsInOrder)
{
  m.eq(F(C(a), X()), C(r[0]));
  m.eq(F(X(), C(b)), C(r[1]));
  m.eq(F(U(g, X()), U(g, Y())), C(r[2]));
  m.close();
  struct Row
  {
    Term* subject;
    const char* normalForm;
  };
  Row rows[] = {
    {F(C(a), C(b)), "r1"},
    {F(C(c), C(b)), "r2"},
    {F(U(g, C(a)), U(g, C(c))), "r3"},
    {F(U(g, C(a)), U(h, C(c))), "f(g(a), h(c))"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(reduce(row.subject), row.normalForm);
}

// A context that counts the equations it is told about.
class CountingContext : public RewritingContext
{
public:
  explicit CountingContext(DagNode* root) : RewritingContext(root) {}

  void
  traceBeforeEquation(DagNode* /* redex */, const Equation* /* equation */, int /* type */) override
  {
    ++before;
  }
  void traceAfterEquation(DagNode* /* replacement */) override { ++after; }

  int before = 0;
  int after = 0;
};

TEST_F(Nets, TracingSendsEveryRemainderThroughTheSlowPath)
{
  m.eq(F(X(), C(a)), X());
  m.eq(F(X(), U(g, Y())), U(g, F(X(), Y())));
  m.close();
  ASSERT_EQ(f->getNet().getRemainderList(0)[0]->getSpeed(), FreeRemainder::SUPER_FAST);
  Term* t = F(C(b), U(g, U(g, U(g, C(a)))));
  RewritingContext::traceNeeded = true;
  CountingContext context(m.makeDag(t));
  context.reduce();
  RewritingContext::traceNeeded = false;
  EXPECT_EQ(TestModule::text(context.root()), "g(g(g(b)))");
  EXPECT_EQ(context.getEqCount(), 4);
  EXPECT_EQ(context.before, 4);
  EXPECT_EQ(context.after, 4);
}

// The remainder classes: super-fast needs no check at all, fast needs one
// 64-bit word per sort check, everything else is slow.
TEST(FreeRemainders, Classification)
{
  TestModule m;
  Sort* top = m.sort("Top");
  Sort* sub = m.sort("Sub");
  m.subsort(sub, top);
  // A chain C0 > C1 > ... > C70 in a kind of its own: Ck has fastLeqBound
  // k + 1.
  Vector<Sort*> chain;
  for (int i = 0; i <= 70; ++i)
    {
      std::string name = "C" + std::to_string(i);
      chain.append(m.sort(name.c_str()));
      if (i > 0)
        m.subsort(chain[i], chain[i - 1]);
    }
  FreeSymbol* u = m.op("u", {top}, top);
  FreeSymbol* v = m.op("v", {top}, top);
  FreeSymbol* w = m.op("w", {top, top}, top);
  FreeSymbol* x = m.op("x", {top}, top);
  FreeSymbol* y = m.op("y", {chain[0]}, chain[0]);
  FreeSymbol* z = m.op("z", {chain[0]}, chain[0]);
  FreeSymbol* one = m.op("one", {}, top);
  m.eq(m.app(u, {m.var("X", top)}), m.var("X", top));
  m.eq(m.app(v, {m.var("X", sub)}), m.var("X", sub));
  m.eq(m.app(w, {m.var("X", top), m.var("X", top)}), m.var("X", top));
  m.eq(m.app(x, {m.var("X", top)}), m.var("X", top), false, {new EqualityConditionFragment(m.app(one), m.app(one))});
  m.eq(m.app(y, {m.var("X", chain[63])}), m.var("X", chain[63]));
  m.eq(m.app(z, {m.var("X", chain[64])}), m.var("X", chain[64]));
  m.close();
  EXPECT_EQ(chain[63]->getFastLeqBound(), 64);
  EXPECT_EQ(chain[64]->getFastLeqBound(), 65);
  struct Row
  {
    FreeSymbol* symbol;
    int speed;
    bool netFast;
  };
  Row rows[] = {
    {u, FreeRemainder::SUPER_FAST, true},
    {v, FreeRemainder::FAST, true},
    {w, FreeRemainder::SLOW, false},
    {x, FreeRemainder::SLOW, false},
    {y, FreeRemainder::FAST, true},
    {z, FreeRemainder::SLOW, false},
  };
  for (const Row& row : rows)
    {
      const FreeNet& net = row.symbol->getNet();
      ASSERT_EQ(net.getNrLeaves(), 1);
      EXPECT_EQ(net.getRemainderList(0)[0]->getSpeed(), row.speed);
      EXPECT_EQ(net.isFast(), row.netFast);
    }
}

// A remainder whose places do not fit its 16-bit records is refused with a
// warning and never matches, rather than reading the wrong subterm.
TEST(FreeRemainders, PlacesBeyondSixteenBitsAreRefused)
{
  TestModule m;
  Sort* s = m.sort("S");
  FreeSymbol* a = m.op("a", {}, s);
  FreeSymbol* g = m.op("g", {s}, s);
  Equation* e = m.eq(m.app(g, {m.var("X", s)}), m.app(a));
  m.close();
  FreeTerm* lhs = static_cast<FreeTerm*>(e->getLhs());
  lhs->setSlotIndex(0);
  Vector<int> translation;
  translation.append(40000);
  testing::internal::CaptureStderr();
  FreeRemainder* r = FreeTerm::buildRemainder(lhs, e, translation);
  std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_NE(warning.find("too large"), std::string::npos);
  EXPECT_EQ(r->getSpeed(), FreeRemainder::SLOW);
  Vector<DagNode**> stack(1);
  DagNode* bindings[1] = {nullptr};
  EXPECT_FALSE(r->checkAndBind(bindings, stack));
  delete r;
}
}  // namespace
