// Normal forms modulo commutativity, identities and idempotence, for dags
// (by reduction) and terms (by normalisation), and the node operations
// that depend on them.
#include <gtest/gtest.h>

#include "core/RedexPosition.hh"
#include "foundation/Token.hh"
#include "support/TheorySupport.hh"

namespace
{
// Every test starts from its own module holding one sort, the constants and the unary g. The
// operators with axioms are left to the tests, because each needs different axiom bits, and the
// identity e has to exist before it is handed to them.
class CUI_NormalForms : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    elt = m.sort("Elt");
    e = m.op("e", {}, elt);
    a = m.op("a", {}, elt);
    b = m.op("b", {}, elt);
    g = m.op("g", {elt}, elt);
  }

  Term* t(FreeSymbol* c) { return m.app(c); }

  TestModule m;
  Sort* elt;
  FreeSymbol* e;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* g;
};
}  // namespace

// No equations are declared, so whatever changes a term here comes from the axioms alone. The
// one-sided rows come in pairs to show that the other side stays put: l(e, a) becomes a, while
// l(a, e) is already normal.
TEST_F(CUI_NormalForms, CollapsesAndArgumentOrder)
{
  CUI_Symbol* c = cuiOp(m, "c", CUI_Symbol::COMMUTATIVE, elt);
  CUI_Symbol* l = cuiOp(m, "l", CUI_Symbol::LEFT_IDENTITY, elt, t(e));
  CUI_Symbol* r = cuiOp(m, "r", CUI_Symbol::RIGHT_IDENTITY, elt, t(e));
  CUI_Symbol* ci = cuiOp(m, "ci", CUI_Symbol::COMMUTATIVE | CUI_Symbol::LEFT_IDENTITY | CUI_Symbol::RIGHT_IDENTITY,
                         elt, t(e));
  CUI_Symbol* i = cuiOp(m, "i", CUI_Symbol::IDEMPOTENT, elt);
  CUI_Symbol* cd = cuiOp(m, "cd", CUI_Symbol::COMMUTATIVE | CUI_Symbol::IDEMPOTENT, elt);
  struct Row
  {
    Term* term;
    const char* normalForm;
  };
  // Arguments are normalised before the node above them. In the nested cd row, cd(b, a) is first
  // reordered to cd(a, b), which makes both arguments equal, and only then can idempotence
  // collapse the outer node.
  Row rows[] = {
    {apply(c, {t(b), t(a)}), "c(a, b)"},
    {apply(c, {t(a), t(b)}), "c(a, b)"},
    // Different top symbols go by the symbols' order: constants first.
    {apply(c, {m.app(g, {t(a)}), t(b)}), "c(b, g(a))"},
    {apply(l, {t(e), t(a)}), "a"},
    {apply(l, {t(a), t(e)}), "l(a, e)"},
    {apply(r, {t(e), t(a)}), "r(e, a)"},
    {apply(r, {t(a), t(e)}), "a"},
    {apply(ci, {t(a), t(e)}), "a"},
    {apply(ci, {t(e), t(b)}), "b"},
    {apply(ci, {t(e), t(e)}), "e"},
    {apply(i, {m.app(g, {t(a)}), m.app(g, {t(a)})}), "g(a)"},
    {apply(i, {t(b), t(a)}), "i(b, a)"},
    {apply(cd, {apply(cd, {t(b), t(a)}), apply(cd, {t(a), t(b)})}), "cd(a, b)"},
    // Collapses below make the node collapse in turn.
    {apply(l, {apply(r, {t(e), t(e)}), t(b)}), "b"},
    {apply(ci, {apply(ci, {t(e), t(e)}), t(b)}), "b"},
  };
  for (Row& row : rows)
    EXPECT_EQ(reduced(m, row.term), std::string(row.normalForm) + " : Elt");
}

// Two distinct nodes with equal structure are equal arguments.
TEST_F(CUI_NormalForms, IdempotenceComparesStructure)
{
  CUI_Symbol* i = cuiOp(m, "i", CUI_Symbol::IDEMPOTENT, elt);
  m.close();
  DagNode* first = TestModule::node(g, {TestModule::node(a)});
  DagNode* second = TestModule::node(g, {TestModule::node(a)});
  ASSERT_NE(first, second);
  CUI_DagNode* d = new CUI_DagNode(i, first, second);
  // Normalising rewrites the node in place, so the same address afterwards holds g(a). The checks
  // go through this base pointer because d's static type no longer fits what is stored there.
  DagNode* cell = d;
  EXPECT_TRUE(d->normalizeAtTop());
  // The cell is now a free node.
  EXPECT_EQ(text(cell), "g(a)");
  EXPECT_EQ(cell->symbol(), static_cast<Symbol*>(g));
}

TEST_F(CUI_NormalForms, TermsNormaliseLikeDags)
{
  CUI_Symbol* c = cuiOp(m, "c", CUI_Symbol::COMMUTATIVE, elt);
  CUI_Symbol* l = cuiOp(m, "l", CUI_Symbol::LEFT_IDENTITY, elt, t(e));
  CUI_Symbol* i = cuiOp(m, "i", CUI_Symbol::IDEMPOTENT, elt);
  m.close();
  struct Row
  {
    Term* term;
    const char* normalForm;
    // True as soon as anything in the term was altered, even below the top: g(c(b, a)) keeps its
    // root but still counts as changed.
    bool changed;
  };
  Row rows[] = {
    {apply(l, {t(e), m.app(g, {t(b)})}), "g(b)", true},
    {apply(c, {t(b), t(a)}), "c(a, b)", true},
    {apply(c, {t(a), t(b)}), "c(a, b)", false},
    {apply(i, {t(a), t(a)}), "a", true},
    {m.app(g, {apply(c, {t(b), t(a)})}), "g(c(a, b))", true},
  };
  for (Row& row : rows)
    {
      bool changed;
      // A collapse hands back another root, as l(e, g(b)) gives g(b), so from here on only the
      // returned term is read and destroyed.
      Term* n = row.term->normalize(true, changed);
      EXPECT_EQ(text(n), row.normalForm);
      EXPECT_EQ(changed, row.changed) << row.normalForm;
      n->deepSelfDestruct();
    }
}

TEST_F(CUI_NormalForms, EqualArgumentsOfCommutativeOperatorsAreOnePosition)
{
  CUI_Symbol* c = cuiOp(m, "c", CUI_Symbol::COMMUTATIVE, elt);
  CUI_Symbol* n = cuiOp(m, "n", 0, elt);
  m.close();
  for (auto [symbol, positions] : {std::pair<CUI_Symbol*, int>{c, 1}, std::pair<CUI_Symbol*, int>{n, 2}})
    {
      // The two g(a) arguments are built separately, so counting one position for c requires
      // comparing structure and not addresses. Without commutativity both positions remain.
      DagNode* d = new CUI_DagNode(symbol, TestModule::node(g, {TestModule::node(a)}),
                                   TestModule::node(g, {TestModule::node(a)}));
      Vector<RedexPosition> stack;
      d->stackArguments(stack, 0, true);
      EXPECT_EQ(stack.length(), positions) << text(d);
    }
}

TEST_F(CUI_NormalForms, UnificationPriorities)
{
  const int bits[] = {
    CUI_Symbol::COMMUTATIVE,
    CUI_Symbol::LEFT_IDENTITY,
    CUI_Symbol::RIGHT_IDENTITY,
    CUI_Symbol::COMMUTATIVE | CUI_Symbol::LEFT_IDENTITY | CUI_Symbol::RIGHT_IDENTITY,
    CUI_Symbol::LEFT_IDENTITY | CUI_Symbol::RIGHT_IDENTITY,
    CUI_Symbol::IDEMPOTENT,
    CUI_Symbol::COMMUTATIVE | CUI_Symbol::IDEMPOTENT,
  };
  // Matched to bits by index, so a new case needs an entry in both arrays and a larger loop bound.
  // For example, k = 3 has all three bits and expects 5.
  const int priorities[] = {1, 2, 2, 5, 4, 100, 100};
  for (int k = 0; k < 7; ++k)
    {
      CUI_Symbol f(Token::encode("f"), Vector<int>(), false, bits[k]);
      EXPECT_EQ(f.unificationPriority(), priorities[k]) << bits[k];
    }
}
