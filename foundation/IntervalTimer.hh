// IntervalTimer: how long a command runs, in real time, virtual time (the
// process's user processor time) and profiling time (user plus system).
//
// The clocks are the process's three POSIX interval timers, started once
// with a period so long that they practically never expire; a measurement
// is the difference between two readings of their remaining time. Misuse
// (starting a running timer, stopping a stopped one) is not an error: it
// makes the timer invalid for good, and getTimes then answers false so
// that statistics leave the times out.
#ifndef QUIVE_FOUNDATION_INTERVAL_TIMER_HH
#define QUIVE_FOUNDATION_INTERVAL_TIMER_HH

#include <cstdint>
#include <sys/time.h>

class IntervalTimer
{
public:
  explicit IntervalTimer(bool startRunning);

  void start();
  void stop();
  // The totals in microseconds, plus the time since the last start while
  // running; false for an invalid timer.
  bool getTimes(int64_t& realTime, int64_t& virtualTime, int64_t& profilingTime) const;

  // Microseconds between two readings of a count-down timer; a reading
  // that rose in between means the timer expired and reloaded once.
  static int64_t elapsedMicroseconds(const itimerval& startReading, const itimerval& stopReading);

private:
  static void startOsTimers();
  void readStartTimes();

  int64_t realTotal = 0;
  int64_t virtualTotal = 0;
  int64_t profilingTotal = 0;
  itimerval realStart;
  itimerval virtualStart;
  itimerval profilingStart;
  bool running = false;
  bool valid = true;
};

#endif
