// Checked builds stop at a broken container invariant; release builds
// compile the checks out.
#include <gtest/gtest.h>

#include "foundation/Assert.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

#ifdef NDEBUG
// The increment is a side effect that would reveal an evaluation; the count stays 0 because the
// macro discards its argument.
TEST(AssertTest, ConditionIsNotEvaluatedInRelease)
{
  int evaluations = 0;
  QUIVE_ASSERT(++evaluations > 0);
  EXPECT_EQ(evaluations, 0);
}
#else
// Each statement runs in a child process, so v keeps length 2 throughout: index 2 is just past the
// end, and contractTo(3) would grow it.
TEST(AssertDeathTest, BrokenBoundsAbortWithTheCondition)
{
  Vector<int> v(2);
  NatSet s;
  EXPECT_DEATH(v[2] = 0, "Assertion `i >= 0 && i < length\\(\\)' failed");
  EXPECT_DEATH(v[-1] = 0, "Assertion");
  EXPECT_DEATH(v.contractTo(3), "Assertion");
  EXPECT_DEATH(v.expandTo(1), "Assertion");
  EXPECT_DEATH(s.insert(-1), "Assertion `i >= 0' failed");
  EXPECT_DEATH(QUIVE_ASSERT(v.length() == 3), "AssertTest.cc:[0-9]+: .*Assertion `v.length\\(\\) == 3' failed");
}
#endif
