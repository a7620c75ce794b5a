// The construction automaton of free right-hand sides: the flat layout
// used for inline arities and the general one behind it give the same
// dags, built into the substitution or over the redex's cell.
#include <gtest/gtest.h>

#include "core/Substitution.hh"
#include "core/VariableInfo.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeRhsAutomaton.hh"
#include "support/TestModule.hh"

namespace
{
class FreeRhsAutomatonTest : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    Sort* k = m.sort("K");
    a = m.op("a", {}, k);
    g = m.op("g", {k}, k);
    f = m.op("f", {k, k}, k);
    h = m.op("h", {k, k, k}, k);
    q = m.op("q", {k, k, k, k}, k);
  }

  // Slot 0 holds the bound dag; each instruction writes the next slot:
  // g(X), a, then the top symbol over the given slots.
  void
  fill(FreeRhsAutomaton& automaton, FreeSymbol* top, const Vector<int>& topSources)
  {
    Vector<int> one(1);
    one[0] = 0;
    automaton.addInstruction(g, 1, one);
    Vector<int> none;
    automaton.addInstruction(a, 2, none);
    automaton.addInstruction(top, 3, topSources);
    VariableInfo info;
    EXPECT_EQ(automaton.remapIndices(info), 3);
  }

  static Vector<int>
  slots(std::initializer_list<int> list)
  {
    Vector<int> v;
    for (int i : list)
      v.append(i);
    return v;
  }

  TestModule m;
  FreeSymbol* a;
  FreeSymbol* g;
  FreeSymbol* f;
  FreeSymbol* h;
  FreeSymbol* q;
};

TEST_F(FreeRhsAutomatonTest, ConstructAndReplaceForEveryLayout)
{
  struct Case
  {
    int arity;
    std::initializer_list<int> sources;
    bool flat;
    const char* text;
  };
  const Case cases[] = {
    {1, {1}, true, "g(g(a))"},
    {2, {1, 0}, true, "f(g(a), a)"},
    {3, {2, 1, 0}, true, "h(a, g(a), a)"},
    {4, {0, 1, 2, 1}, true, "q(a, g(a), a, g(a))"},
  };
  for (const Case& c : cases)
    {
      FreeRhsAutomaton automaton;
      FreeSymbol* tops[] = {g, f, h, q};
      fill(automaton, tops[c.arity - 1], slots(c.sources));
      EXPECT_EQ(automaton.isFlat(), c.flat) << c.text;

      Substitution matcher(4);
      DagNode* bound = TestModule::node(a);
      matcher.bind(0, bound);
      DagNode* built = automaton.construct(matcher);
      EXPECT_EQ(TestModule::text(built), c.text);
      EXPECT_EQ(matcher.value(3), built);
      EXPECT_EQ(matcher.value(0), bound);

      // The redex keeps its cell; the last destination is not written. A
      // redex with its own argument array has it freed first.
      DagNode* redexes[] = {
        TestModule::node(f, {TestModule::node(a), TestModule::node(a)}),
        TestModule::node(q, {TestModule::node(a), TestModule::node(a), TestModule::node(a), TestModule::node(a)}),
      };
      for (DagNode* redex : redexes)
        {
          redex->setReduced();
          Substitution other(4);
          other.bind(0, bound);
          automaton.replace(redex, other);
          EXPECT_EQ(TestModule::text(redex), c.text);
          EXPECT_FALSE(redex->isReduced());
          EXPECT_EQ(redex->needsDestruction(), c.arity > 3) << c.text;
          EXPECT_EQ(redex->getSortIndex(), Sort::SORT_UNKNOWN);
          EXPECT_EQ(other.value(3), nullptr);
          EXPECT_EQ(TestModule::text(other.value(1)), "g(a)");
        }
    }
}

// An instruction added after the flat layout was made drops it.
TEST_F(FreeRhsAutomatonTest, AddingAnInstructionDropsTheFlatLayout)
{
  FreeRhsAutomaton automaton;
  fill(automaton, f, slots({1, 2}));
  ASSERT_TRUE(automaton.isFlat());
  automaton.addInstruction(g, 4, slots({3}));
  EXPECT_FALSE(automaton.isFlat());
  Substitution matcher(5);
  matcher.bind(0, TestModule::node(a));
  EXPECT_EQ(TestModule::text(automaton.construct(matcher)), "g(f(g(a), a))");
}
}  // namespace

namespace
{
// One instruction: only the redex's cell is rewritten, whether or not it
// had an argument array to free, and the substitution is left alone.
TEST_F(FreeRhsAutomatonTest, OneInstructionRewritesOnlyTheRedex)
{
  FreeRhsAutomaton automaton;
  automaton.addInstruction(f, 1, slots({0, 0}));
  VariableInfo info;
  EXPECT_EQ(automaton.remapIndices(info), 1);
  ASSERT_TRUE(automaton.isFlat());
  DagNode* bound = TestModule::node(a);
  DagNode* redexes[] = {
    TestModule::node(g, {TestModule::node(a)}),
    TestModule::node(q, {TestModule::node(a), TestModule::node(a), TestModule::node(a), TestModule::node(a)}),
  };
  for (DagNode* redex : redexes)
    {
      Substitution matcher(2);
      matcher.bind(0, bound);
      automaton.replace(redex, matcher);
      EXPECT_EQ(TestModule::text(redex), "f(a, a)");
      EXPECT_FALSE(redex->needsDestruction());
      EXPECT_EQ(static_cast<FreeDagNode*>(redex)->getArgument(0), bound);
      EXPECT_EQ(matcher.value(1), nullptr);
    }
}
}  // namespace

namespace
{
// A ground subterm of constructors is built once and then shared by every
// construction; one whose symbol has equations is built every time, since
// reducing each copy counts its rewrites. (The automaton is laid out by
// hand, with real slots, so every ground subterm is kept for any reader.)
TEST(FreeRhsAutomatonGround, ConstructorSubtermsAreBuiltOnce)
{
  TestModule m;
  Sort* k = m.sort("K");
  FreeSymbol* c = m.op("c", {}, k);
  FreeSymbol* e = m.op("e", {}, k);
  FreeSymbol* g = m.op("g", {k}, k);
  FreeSymbol* f = m.op("f", {k, k, k}, k);
  m.eq(m.app(e), m.app(c));
  m.close();
  ASSERT_TRUE(c->isBuiltReduced());
  ASSERT_FALSE(e->isBuiltReduced());

  // Slot 0 is bound; g(c) in slot 2 (over c in slot 1), e in slot 3, then
  // f(X, g(c), e).
  FreeRhsAutomaton automaton;
  automaton.addInstruction(c, 1, Vector<int>());
  Vector<int> one(1);
  one[0] = 1;
  automaton.addInstruction(g, 2, one);
  automaton.addInstruction(e, 3, Vector<int>());
  Vector<int> top(3);
  top[0] = 0;
  top[1] = 2;
  top[2] = 3;
  automaton.addInstruction(f, 4, top);
  VariableInfo info;
  automaton.remapIndices(info);

  DagNode* built[2][3];
  for (int run = 0; run < 2; ++run)
    {
      Substitution matcher(5);
      matcher.bind(0, TestModule::node(c));
      DagNode* d = automaton.construct(matcher);
      EXPECT_EQ(TestModule::text(d), "f(c, g(c), e)");
      for (int i = 0; i < 3; ++i)
        built[run][i] = static_cast<FreeDagNode*>(d)->getArgument(i);
      EXPECT_TRUE(built[run][1]->isReduced());
      EXPECT_FALSE(built[run][2]->isReduced());
    }
  EXPECT_EQ(built[0][1], built[1][1]);
  EXPECT_NE(built[0][2], built[1][2]);
}
}  // namespace
