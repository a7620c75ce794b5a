// Interval timers: which uses leave a timer valid, readings while running,
// and the elapsed-time arithmetic across a reload. Nothing here depends on
// how long anything takes.
#include <string>

#include <gtest/gtest.h>

#include "foundation/IntervalTimer.hh"

namespace
{
bool
isValid(const IntervalTimer& timer)
{
  int64_t real, virt, prof;
  return timer.getTimes(real, virt, prof);
}

itimerval
reading(time_t seconds, suseconds_t microseconds)
{
  itimerval r{};
  r.it_value.tv_sec = seconds;
  r.it_value.tv_usec = microseconds;
  return r;
}
}

TEST(IntervalTimer, MisuseMakesTheTimerInvalidForGood)
{
  // s = start, t = stop; the flag says whether the timer was made running.
  struct Case
  {
    bool startRunning;
    std::string uses;
    bool valid;
  } cases[] = {
    {false, "", true},
    {false, "st", true},
    {false, "stst", true},
    {true, "", true},
    {true, "t", true},
    {false, "t", false},
    {false, "ss", false},
    {false, "stt", false},
    {true, "s", false},
    {false, "tst", false},   // once invalid, proper use does not mend it
    {false, "sst", false},
  };
  for (const Case& c : cases)
    {
      IntervalTimer timer(c.startRunning);
      for (char use : c.uses)
        {
          if (use == 's')
            timer.start();
          else
            timer.stop();
        }
      EXPECT_EQ(isValid(timer), c.valid) << c.startRunning << " " << c.uses;
    }
}

TEST(IntervalTimer, ReadingWhileRunningDoesNotStopTheTimer)
{
  IntervalTimer timer(false);
  int64_t real = -1, virt = -1, prof = -1;
  ASSERT_TRUE(timer.getTimes(real, virt, prof));
  EXPECT_EQ(real, 0);
  EXPECT_EQ(virt, 0);
  EXPECT_EQ(prof, 0);

  timer.start();
  ASSERT_TRUE(timer.getTimes(real, virt, prof));
  EXPECT_GE(real, 0);
  EXPECT_GE(virt, 0);
  EXPECT_GE(prof, 0);
  int64_t real2, virt2, prof2;
  ASSERT_TRUE(timer.getTimes(real2, virt2, prof2));
  EXPECT_GE(real2, real);
  EXPECT_GE(virt2, virt);
  EXPECT_GE(prof2, prof);

  timer.stop();  // still running until here, so this stop is proper
  ASSERT_TRUE(timer.getTimes(real, virt, prof));
  EXPECT_GE(real, real2);
  ASSERT_TRUE(timer.getTimes(real2, virt2, prof2));
  EXPECT_EQ(real2, real);  // stopped: the totals stay put
  EXPECT_EQ(virt2, virt);
  EXPECT_EQ(prof2, prof);
}

TEST(IntervalTimer, ElapsedTimeOfCountDownReadings)
{
  struct Case
  {
    itimerval start;
    itimerval stop;
    int64_t elapsed;
  } cases[] = {
    {reading(100, 500), reading(100, 500), 0},
    {reading(100, 500), reading(99, 200), 1000300},
    {reading(100, 200), reading(99, 900), 999300},
    // The timer ran out and reloaded with the full period in between.
    {reading(0, 100), reading(9999999, 999900), 200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IntervalTimer::elapsedMicroseconds(c.start, c.stop), c.elapsed);
}
