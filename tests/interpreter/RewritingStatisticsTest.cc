// The statistics lines of the rewriting commands: the timing figures with
// their truncating divisions, and the breakdown line by kind of rewrite.
#include <string>

#include <gtest/gtest.h>

#include "core/RewritingContext.hh"
#include "foundation/IntervalTimer.hh"
#include "interpreter/Interpreter.hh"

TEST(RewritingStatistics, TimingFigures)
{
  struct Case
  {
    std::int64_t rewrites;
    std::int64_t cpu;
    std::int64_t real;
    const char* text;
  };
  // Times are in microseconds, and each division drops its remainder: 1500 and 2999 print as 1ms
  // and 2ms, and 10 rewrites in 1500 give 10 * 1000000 / 1500 = 6666 per second. The rate comes
  // from the unrounded cpu time, so 999 prints as 0ms yet gives 1001; only a cpu time of zero,
  // which cannot divide, prints ~.
  const Case cases[] = {
    {3, 0, 0, " in 0ms cpu (0ms real) (~ rewrites/second)"},
    {10, 1500, 2999, " in 1ms cpu (2ms real) (6666 rewrites/second)"},
    {1, 999, 1000000, " in 0ms cpu (1000ms real) (1001 rewrites/second)"},
    {0, 4000, 3999, " in 4ms cpu (3ms real) (0 rewrites/second)"},
  };
  for (const Case& c : cases)
    {
      testing::internal::CaptureStdout();
      Interpreter::printTiming(c.rewrites, c.cpu, c.real);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << c.rewrites;
    }
}

TEST(RewritingStatistics, CountsAndBreakdown)
{
  Interpreter interpreter;
  RewritingContext context(1);
  // Each kind of rewrite fills its own decimal digit, so the total 54321 shows which count was
  // left out, added twice or swapped.
  context.incrementMembershipCount(1);
  context.incrementEqCount(20);
  context.incrementRlCount(300);
  context.incrementNarrowingCount(4000);
  context.incrementVariantNarrowingCount(50000);
  IntervalTimer timer(false);
  timer.stop();

  testing::internal::CaptureStdout();
  interpreter.printStats(timer, context, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "rewrites: 54321\n");

  // The flag adds a second line and leaves the total as it was; variant narrowing steps come
  // before narrowing steps there.
  interpreter.setFlag(Interpreter::SHOW_BREAKDOWN, true);
  testing::internal::CaptureStdout();
  interpreter.printStats(timer, context, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "rewrites: 54321\n"
            "mb applications: 1  equational rewrites: 20  rule rewrites: 300  variant narrowing steps: 50000  "
            "narrowing steps: 4000\n");
  interpreter.setFlag(Interpreter::SHOW_BREAKDOWN, false);
}
