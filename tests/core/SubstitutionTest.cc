// Substitution copies and differences, and LocalBinding assertion and
// retraction.
#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/subproblems/LocalBinding.hh"
#include "core/Substitution.hh"

namespace
{
// Checks how bindings pass between substitutions: copied as a whole, or taken as a LocalBinding
// that holds the difference and can be asserted and retracted. The fixture supplies a and b and a
// second node equal to a, which separates equality of dags from identity of nodes.
class SubstitutionTest : public testing::Test
{
protected:
  SubstitutionTest()
  {
    Sort* s = m.sort("S");
    m.closeSortSet();
    MiniSymbol* aSymbol = m.op("a", {}, s);
    MiniSymbol* bSymbol = m.op("b", {}, s);
    m.closeSignatureAndFixUps();
    m.closeTheory();
    a = m.dag(m.term(aSymbol));
    b = m.dag(m.term(bSymbol));
    otherA = m.dag(m.term(aSymbol));
  }

  MiniModule m;
  DagNode* a;
  DagNode* b;
  DagNode* otherA;  // equal to a, another node
};
}  // namespace

TEST_F(SubstitutionTest, CopyFromGrowsAndCopiesTheActiveBindings)
{
  Substitution small(1);
  Substitution big(4);
  big.bind(0, a);
  big.bind(2, b);
  big.setActiveLength(3);
  // small has one slot and three are active in big, so it must grow; the unbound slot 1 is copied
  // as null.
  small.copyFrom(big);
  EXPECT_EQ(small.getActiveLength(), 3);
  EXPECT_GE(small.getSize(), 3);
  EXPECT_EQ(small.value(0), a);
  EXPECT_EQ(small.value(1), nullptr);
  EXPECT_EQ(small.value(2), b);
}

TEST_F(SubstitutionTest, DifferenceHoldsExactlyTheBindingsThatDiffer)
{
  Substitution base(3);
  Substitution local(3);
  // No difference gives a null pointer, not an empty LocalBinding.
  EXPECT_EQ(local.diffAsLocalBinding(base), nullptr);
  base.bind(0, a);
  base.bind(2, a);
  local.bind(0, a);
  local.bind(1, b);
  local.bind(2, otherA);  // equal but a different pointer: a difference
  LocalBinding* difference = local.diffAsLocalBinding(base);
  ASSERT_NE(difference, nullptr);
  Substitution target(3);
  ASSERT_TRUE(difference->assertBindings(target));
  // Variable 0 has the same node on both sides, so the difference leaves it out.
  EXPECT_EQ(target.value(0), nullptr);
  EXPECT_EQ(target.value(1), b);
  EXPECT_EQ(target.value(2), otherA);
  delete difference;

  local.setActiveLength(0);
  // The bindings still differ, but no slot is active, so none is compared.
  EXPECT_EQ(local.diffAsLocalBinding(base), nullptr);
}

TEST_F(SubstitutionTest, AssertThenRetractRestoresTheSubstitution)
{
  LocalBinding binding(3);
  binding.addBinding(0, a);
  binding.addBinding(1, b);
  Substitution s(2);
  s.bind(0, otherA);  // already bound to an equal dag: kept as it is
  ASSERT_TRUE(binding.assertBindings(s));
  EXPECT_EQ(s.value(0), otherA);
  EXPECT_EQ(s.value(1), b);
  // Only variable 1 was bound by the assertion, so only it is cleared.
  binding.retractBindings(s);
  EXPECT_EQ(s.value(0), otherA);
  EXPECT_EQ(s.value(1), nullptr);
  // A second retraction changes nothing.
  binding.retractBindings(s);
  EXPECT_EQ(s.value(0), otherA);
}

TEST_F(SubstitutionTest, ClashingAssertionChangesNothing)
{
  LocalBinding binding(2);
  binding.addBinding(0, a);
  binding.addBinding(1, a);
  Substitution s(2);
  s.bind(1, b);
  EXPECT_FALSE(binding.assertBindings(s));
  // Variable 0 was free and could have taken a; the clash at variable 1 must leave it unbound.
  EXPECT_EQ(s.value(0), nullptr);
  EXPECT_EQ(s.value(1), b);
}
