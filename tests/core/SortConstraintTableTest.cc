// Membership axioms at a symbol: arrangement and application.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "support/RecordingContext.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/SortConstraint.hh"
#include "foundation/Token.hh"

namespace
{
// Sorts A < B < C, so that A has the largest index of the kind.
class SortConstraintTableTest : public testing::Test
{
protected:
  SortConstraintTableTest()
  {
    sa = m.sort("A");
    sb = m.sort("B");
    sc = m.sort("C");
    m.subsort(sa, sb);
    m.subsort(sb, sc);
    m.closeSortSet();
    a = m.op("a", {}, sc);
    k = m.op("k", {}, sc);
    k2 = m.op("k2", {}, sc);
    k3 = m.op("k3", {}, sc);
    plain = m.op("plain", {}, sc);
    m.closeSignatureAndFixUps();
  }

  SortConstraint*
  labelled(const char* label, Term* lhs, Sort* sort)
  {
    SortConstraint* s = new SortConstraint(Token::encode(label), lhs, sort);
    m.insertSortConstraint(s);
    return s;
  }

  // The sort a context gives to a new dag of the term.
  Sort*
  sortOf(Term* term, std::int64_t* memberships = nullptr)
  {
    RewritingContext context(m.dag(term));
    context.reduce();
    if (memberships != nullptr)
      *memberships = context.getMembershipCount();
    return context.root()->getSort();
  }

  MiniModule m;
  Sort* sa;
  Sort* sb;
  Sort* sc;
  MiniSymbol* a;
  MiniSymbol* k;
  MiniSymbol* k2;
  MiniSymbol* k3;
  MiniSymbol* plain;
};
}  // namespace

// Axioms for smaller sorts come first; once one applies, no axiom for a
// larger sort is tried.
TEST_F(SortConstraintTableTest, AxiomsForSmallerSortsComeFirst)
{
  SortConstraint* toB = m.mb(m.term(k), sb);
  SortConstraint* toA = m.mb(m.term(k), sa);
  m.closeTheory();
  const Vector<SortConstraint*>& table = k->getSortConstraints();
  ASSERT_EQ(table.length(), 2);
  EXPECT_EQ(table[0], toA);
  EXPECT_EQ(table[1], toB);
  std::int64_t memberships;
  EXPECT_EQ(sortOf(m.term(k), &memberships), sa);
  EXPECT_EQ(memberships, 1);
  EXPECT_EQ(sortOf(m.term(plain), &memberships), sc);
  EXPECT_EQ(memberships, 0);
}

TEST_F(SortConstraintTableTest, AFailedConditionPassesToTheNextAxiom)
{
  m.mb(m.term(k2), sa, {new EqualityConditionFragment(m.term(a), m.term(plain))});
  m.mb(m.term(k2), sb);
  m.closeTheory();
  std::int64_t memberships;
  EXPECT_EQ(sortOf(m.term(k2), &memberships), sb);
  EXPECT_EQ(memberships, 1);
}

// X:B : A applies only after k3 : B has lowered the sort; it is accepted by
// k3's table only in a second pass, once the axiom k3 : B is there, and the
// search restarts from the first axiom after each success.
TEST_F(SortConstraintTableTest, AnAxiomThatNeedsAnotherOneFirstStillApplies)
{
  SortConstraint* viaVariable = m.mb(m.var("X", sb), sa);
  m.mb(m.term(k3), sb);
  m.closeTheory();
  EXPECT_EQ(k3->getSortConstraints().length(), 2);
  EXPECT_EQ(k3->getSortConstraints()[0], viaVariable);
  EXPECT_EQ(plain->getSortConstraints().length(), 0);  // nothing lowers plain to B
  std::int64_t memberships;
  EXPECT_EQ(sortOf(m.term(k3), &memberships), sa);
  EXPECT_EQ(memberships, 2);
}

TEST_F(SortConstraintTableTest, AxiomsOfOneSortKeepTheirOrder)
{
  std::vector<SortConstraint*> forA;
  std::vector<SortConstraint*> forB;
  for (int i = 0; i < 40; ++i)
    {
      std::string label = "l" + std::to_string(i);
      if (i % 3 == 0)
        forB.push_back(labelled(label.c_str(), m.term(k), sb));
      else
        forA.push_back(labelled(label.c_str(), m.term(k), sa));
    }
  m.closeTheory();
  const Vector<SortConstraint*>& table = k->getSortConstraints();
  std::vector<SortConstraint*> expected(forA);
  expected.insert(expected.end(), forB.begin(), forB.end());
  EXPECT_EQ(std::vector<SortConstraint*>(table.begin(), table.end()), expected);
}

TEST_F(SortConstraintTableTest, AnAbortBeforeAnAxiomLeavesTheSort)
{
  m.mb(m.term(k), sa);
  m.closeTheory();
  TracingOn tracing;
  DagNode* d = m.dag(m.term(k));
  RecordingContext context(d);
  context.abortAfter = 0;
  k->computeBaseSort(d);
  k->constrainToSmallerSort(d, context);
  EXPECT_EQ(d->getSort(), sc);
  EXPECT_EQ(context.getMembershipCount(), 0);
  std::vector<std::string> expected = {"mb k"};
  EXPECT_EQ(context.events, expected);
}
