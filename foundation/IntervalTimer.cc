// Interval timers over the process's real, virtual and profiling clocks.
#include "foundation/IntervalTimer.hh"

#include <csignal>

namespace
{
// 10,000,000 seconds, as both the first value and the reload interval.
constexpr time_t PERIOD_SECONDS = 10000000;
// The cast comes before the multiplication because the product, 10^13, does not fit in 32 bits.
constexpr int64_t PERIOD_MICROSECONDS = static_cast<int64_t>(PERIOD_SECONDS) * 1000000;

// Shared by all IntervalTimer objects: arming the clocks again would reset the count-downs and
// spoil the start readings of timers already running.
bool osTimersStarted = false;
}

void
IntervalTimer::startOsTimers()
{
  // The timers never fire in practice; should one expire, nothing happens.
  std::signal(SIGALRM, SIG_IGN);
  // As with SIGALRM, the default action of these two signals would end the process.
  std::signal(SIGVTALRM, SIG_IGN);
  std::signal(SIGPROF, SIG_IGN);
  itimerval setting;
  setting.it_value.tv_sec = PERIOD_SECONDS;
  setting.it_value.tv_usec = 0;
  // Reloading with the full period is what lets elapsedMicroseconds correct an expiry by adding
  // exactly one period.
  setting.it_interval = setting.it_value;
  setitimer(ITIMER_REAL, &setting, nullptr);
  setitimer(ITIMER_VIRTUAL, &setting, nullptr);
  setitimer(ITIMER_PROF, &setting, nullptr);
  osTimersStarted = true;
}

int64_t
IntervalTimer::elapsedMicroseconds(const itimerval& startReading, const itimerval& stopReading)
{
  // The clocks count down, so the start reading is the larger one. The microsecond part may be
  // negative by itself: from 100 s 200 us to 98 s 900 us gives 2000000 - 700 = 1999300.
  int64_t elapsed =
    (static_cast<int64_t>(startReading.it_value.tv_sec) - stopReading.it_value.tv_sec) * 1000000 +
    (static_cast<int64_t>(startReading.it_value.tv_usec) - stopReading.it_value.tv_usec);
  // A start at 5 s left and a stop at 9999998 s left differ by -9999993 s; adding the period gives
  // 7 s.
  if (elapsed < 0)
    elapsed += PERIOD_MICROSECONDS;
  return elapsed;
}

IntervalTimer::IntervalTimer(bool startRunning)
{
  if (startRunning)
    readStartTimes();
}

void
IntervalTimer::readStartTimes()
{
  if (!osTimersStarted)
    startOsTimers();
  running = true;
  getitimer(ITIMER_REAL, &realStart);
  getitimer(ITIMER_VIRTUAL, &virtualStart);
  getitimer(ITIMER_PROF, &profilingStart);
}

void
IntervalTimer::start()
{
  if (!running && valid)
    readStartTimes();
  else
    valid = false;
}

void
IntervalTimer::stop()
{
  if (running && valid)
    {
      itimerval realNow;
      itimerval virtualNow;
      itimerval profilingNow;
      // Read in the reverse of the order in readStartTimes, so the real interval encloses the
      // virtual one, which encloses the profiling one.
      getitimer(ITIMER_PROF, &profilingNow);
      getitimer(ITIMER_VIRTUAL, &virtualNow);
      getitimer(ITIMER_REAL, &realNow);
      running = false;
      realTotal += elapsedMicroseconds(realStart, realNow);
      virtualTotal += elapsedMicroseconds(virtualStart, virtualNow);
      profilingTotal += elapsedMicroseconds(profilingStart, profilingNow);
    }
  else
    valid = false;
}

bool
IntervalTimer::getTimes(int64_t& realTime, int64_t& virtualTime, int64_t& profilingTime) const
{
  if (!valid)
    return false;
  realTime = realTotal;
  virtualTime = virtualTotal;
  profilingTime = profilingTotal;
  // The time of the current run is added to the results only; the totals and start readings stay,
  // so the timer keeps running undisturbed.
  if (running)
    {
      itimerval realNow;
      itimerval virtualNow;
      itimerval profilingNow;
      getitimer(ITIMER_PROF, &profilingNow);
      getitimer(ITIMER_VIRTUAL, &virtualNow);
      getitimer(ITIMER_REAL, &realNow);
      realTime += elapsedMicroseconds(realStart, realNow);
      virtualTime += elapsedMicroseconds(virtualStart, virtualNow);
      profilingTime += elapsedMicroseconds(profilingStart, profilingNow);
    }
  return true;
}
