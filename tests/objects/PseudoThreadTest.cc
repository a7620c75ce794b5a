// The event loop on real descriptors (pipes and socket pairs): which
// callbacks a poll result gives, one-shot interest, deadlines, timers,
// interrupts and descriptors beyond the first 1024.
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "objects/PseudoThread.hh"

namespace
{
// Records its callbacks as letters: r readable, w writable, e error,
// h hang-up, t time-out, T timer.
class Recorder : public PseudoThread
{
public:
  ~Recorder() = default;

  // A deadline of -1 means none, so only readiness, an error or a hang-up ends such a watch.
  void watch(int flags, int fd, std::int64_t deadline = -1) { watchFd(flags, fd, deadline); }
  void schedule(std::int64_t dueAt) { scheduleCallback(this, dueAt); }

  // Grows across runs of the loop and is never cleared here, so a second run is checked against
  // the whole history, as "w" and then "wr".
  std::string calls;
  // What onTimer does besides recording, once.
  std::int64_t rescheduleAt = -1;

private:
  void onReadable(int) override { calls += 'r'; }
  void onWritable(int) override { calls += 'w'; }
  void onError(int) override { calls += 'e'; }
  void onHangUp(int) override { calls += 'h'; }
  void onTimeout(int) override { calls += 't'; }
  void
  onTimer() override
  {
    calls += 'T';
    // The request is dropped once made. If it stayed set, each run of the timer would ask again,
    // and a time already passed would keep the loop's pass from ending.
    if (rescheduleAt != -1)
      {
        scheduleCallback(this, rescheduleAt);
        rescheduleAt = -1;
      }
  }
};

// Owns both ends: fds[0] reads, fds[1] writes. The loop's table is static and outlives each test,
// so the destructor withdraws the interest before closing; otherwise a later test given the same
// number would inherit it.
struct Pipe
{
  int fds[2];
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe()
  {
    for (int fd : fds)
      {
        // An end already closed by closeEnd arrives as -1, so unwatchFd has to accept that value.
        PseudoThread::unwatchFd(fd);
        if (fd >= 0)
          close(fd);
      }
  }
  void
  closeEnd(int i)
  {
    close(fds[i]);
    // Keeps the destructor from closing the number a second time, when it may already belong to
    // another descriptor.
    fds[i] = -1;
  }
};

// Unlike a pipe, each end both reads and writes, so a single descriptor can be ready in both
// directions at once.
struct SocketPair
{
  int fds[2];
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
  ~SocketPair()
  {
    for (int fd : fds)
      {
        PseudoThread::unwatchFd(fd);
        if (fd >= 0)
          close(fd);
      }
  }
  void
  closeEnd(int i)
  {
    close(fds[i]);
    fds[i] = -1;
  }
};

// An empty handler is still needed: the default action of SIGALRM ends the process, and an ignored
// signal would not interrupt a wait.
void
ignoreAlarm(int)
{
}
}  // namespace

TEST(PseudoThreadTest, NothingToWaitForReturnsAtOnce)
{
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::NOTHING_TO_WAIT_FOR);
}

TEST(PseudoThreadTest, PollTimeoutConversion)
{
  struct Case
  {
    std::int64_t seconds;
    int milliseconds;
  };
  // -1 passes through as poll's endless wait. 2147483 s gives 2147483000 ms, which fits an int;
  // 2147484 s would give 2147484000, above 2147483647, so it is capped there.
  for (Case c : {Case{-1, -1}, Case{0, 0}, Case{5, 5000}, Case{2147483, 2147483000}, Case{2147484, 2147483647},
                 Case{3000000, 2147483647}})
    EXPECT_EQ(PseudoThread::pollTimeout(c.seconds), c.milliseconds) << c.seconds;
}

TEST(PseudoThreadTest, ReadableAndWritableInOneVisitThenUnwatched)
{
  SocketPair p;
  ASSERT_EQ(write(p.fds[1], "x", 1), 1);
  Recorder r;
  r.watch(POLLIN, p.fds[0]);
  // The second request adds to the first instead of replacing it, so one visit can serve both
  // directions.
  r.watch(POLLOUT, p.fds[0]);
  EXPECT_EQ(PseudoThread::watchedFlags(p.fds[0]), POLLIN | POLLOUT);
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(r.calls, "rw");
  EXPECT_EQ(PseudoThread::watchedFlags(p.fds[0]), 0);
  // Interest is one-shot: with nothing watched the loop has nothing to do.
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::NOTHING_TO_WAIT_FOR);
}

TEST(PseudoThreadTest, OnlyTheReadyDirectionIsDispatched)
{
  SocketPair p;
  Recorder r;
  // Nothing has been written by the other end yet, so only the write direction is ready.
  r.watch(POLLIN | POLLOUT, p.fds[0]);
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(r.calls, "w");
  // The read interest stays until data comes.
  EXPECT_EQ(PseudoThread::watchedFlags(p.fds[0]), POLLIN);
  ASSERT_EQ(write(p.fds[1], "x", 1), 1);
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(r.calls, "wr");
}

TEST(PseudoThreadTest, HangUpWithWritableGivesOnlyTheHangUp)
{
  SocketPair p;
  p.closeEnd(1);
  Recorder r;
  // Only writing is asked for; poll reports a hang-up whether or not it was requested.
  r.watch(POLLOUT, p.fds[0]);
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(r.calls, "h");
  EXPECT_EQ(PseudoThread::watchedFlags(p.fds[0]), 0);
}

TEST(PseudoThreadTest, ErrorWithAnythingElseGivesOnlyTheError)
{
  // The write end of a pipe whose reader has gone polls as writable and in
  // error.
  Pipe p;
  p.closeEnd(0);
  Recorder r;
  r.watch(POLLIN | POLLOUT, p.fds[1]);
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(r.calls, "e");
  // The error clears both interests, although neither the read nor the write callback was made.
  EXPECT_EQ(PseudoThread::watchedFlags(p.fds[1]), 0);
}

TEST(PseudoThreadTest, ClosedDescriptorIsAnErrorNotASpin)
{
  Pipe p;
  Recorder r;
  r.watch(POLLIN, p.fds[0]);
  // This closes the descriptor without telling the loop, and the destructor will then see only -1,
  // so the loop itself has to drop the stale entry.
  p.closeEnd(0);
  // poll reports the watched number as invalid; the loop must neither spin
  // nor keep it.
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(r.calls, "e");
}

TEST(PseudoThreadTest, PassedDeadlineGivesTimeOutAfterPollTimesOut)
{
  Pipe p;
  Recorder r;
  // The pipe stays empty, so the passed deadline is the only thing that can end this watch.
  r.watch(POLLIN, p.fds[0], PseudoThread::now() - 1);
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(r.calls, "t");
  EXPECT_EQ(PseudoThread::watchedFlags(p.fds[0]), 0);
}

TEST(PseudoThreadTest, WatchingAgainReplacesTheDeadlineAndKeepsTheHandler)
{
  Pipe p;
  Recorder first;
  Recorder second;
  first.watch(POLLIN, p.fds[0], PseudoThread::now() - 1);
  // A different object asks here, yet the callback goes to first: the handler set by the earlier
  // watch holds while the descriptor stays watched.
  second.watch(POLLIN, p.fds[0], -1);
  ASSERT_EQ(write(p.fds[1], "x", 1), 1);
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(first.calls, "r");
  EXPECT_EQ(second.calls, "");
}

TEST(PseudoThreadTest, TimersRunInOrderOfDueTime)
{
  Recorder early;
  Recorder late;
  std::int64_t now = PseudoThread::now();
  late.schedule(now - 1);
  early.schedule(now - 5);
  // A request made by a callback for a time already passed runs in the
  // same pass.
  early.rescheduleAt = now - 2;
  // One call serves three requests: early at now - 5, its repeat at now - 2, and late at now - 1.
  // That leaves nothing for the next call.
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(early.calls, "TT");
  EXPECT_EQ(late.calls, "T");
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::NOTHING_TO_WAIT_FOR);
}

TEST(PseudoThreadTest, FutureTimerWithoutDescriptorsSleepsUntilDue)
{
  Recorder r;
  std::int64_t due = PseudoThread::now() + 1;
  // A pending timer alone is enough to make the loop wait instead of returning
  // NOTHING_TO_WAIT_FOR.
  r.schedule(due);
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(r.calls, "T");
  EXPECT_GE(PseudoThread::now(), due);
}

TEST(PseudoThreadTest, TimerBeforeADescriptorEventIsNoInterrupt)
{
  Pipe p;
  Recorder reader;
  Recorder timer;
  reader.watch(POLLIN, p.fds[0]);
  // The reader has no deadline and gets no data, so the timer's due time is what bounds the poll.
  timer.schedule(PseudoThread::now() + 1);
  // The poll runs out of time; the timer then runs.
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(timer.calls, "T");
  EXPECT_EQ(reader.calls, "");
  EXPECT_EQ(PseudoThread::watchedFlags(p.fds[0]), POLLIN);
}

TEST(PseudoThreadTest, SignalDuringTheWaitInterruptsIt)
{
  struct sigaction action;
  struct sigaction old;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = ignoreAlarm;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &action, &old), 0);
  Pipe p;
  Recorder r;
  r.watch(POLLIN, p.fds[0]);
  itimerval t{};
  // Fires once after 50 ms, since it_interval stays zero. Nothing else can end the wait, as the
  // watch has no deadline and the pipe stays empty.
  t.it_value.tv_usec = 50000;
  ASSERT_EQ(setitimer(ITIMER_REAL, &t, nullptr), 0);
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::WAIT_INTERRUPTED);
  EXPECT_EQ(r.calls, "");
  sigaction(SIGALRM, &old, nullptr);
}

// A signal held back until the wait, as the erewrite command holds back
// Control-C while it looks at the interrupt switch, still ends the wait.
TEST(PseudoThreadTest, SignalHeldBackUntilTheWaitInterruptsIt)
{
  struct sigaction action;
  struct sigaction old;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = ignoreAlarm;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &action, &old), 0);
  sigset_t alarmOnly;
  sigset_t waitMask;
  sigemptyset(&alarmOnly);
  sigaddset(&alarmOnly, SIGALRM);
  // Saves the mask from before the block, which then serves both as the mask for the wait and as
  // the one to restore.
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &alarmOnly, &waitMask), 0);
  // Blocked, the signal stays pending. Delivered here instead, it would be used up before the wait
  // began, and the loop would have nothing to wake it.
  raise(SIGALRM);
  Pipe p;
  Recorder r;
  r.watch(POLLIN, p.fds[0]);
  EXPECT_EQ(PseudoThread::runEventLoop(&waitMask), PseudoThread::WAIT_INTERRUPTED);
  EXPECT_EQ(r.calls, "");
  // The mask goes back before the old action, so a signal still pending would meet the empty
  // handler and not the default action.
  sigprocmask(SIG_SETMASK, &waitMask, nullptr);
  sigaction(SIGALRM, &old, nullptr);
}

TEST(PseudoThreadTest, DescriptorsBeyondTheFirst1024AreWatched)
{
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit raised = limit;
  // Only the soft limit is raised, and only where the hard limit leaves room for it.
  if (raised.rlim_cur < 4000 && raised.rlim_max >= 4000)
    raised.rlim_cur = 4000;
  setrlimit(RLIMIT_NOFILE, &raised);
  Pipe p;
  // F_DUPFD gives the lowest free number from 3000 up, referring to the same read end.
  int high = fcntl(p.fds[0], F_DUPFD, 3000);
  if (high < 0)
    {
      setrlimit(RLIMIT_NOFILE, &limit);
      GTEST_SKIP() << "no descriptor above 3000 can be had here";
    }
  Recorder r;
  r.watch(POLLIN, high);
  r.watch(POLLIN, p.fds[0]);
  // One byte makes both numbers readable, because they share one pipe and the callbacks never read
  // it; hence "rr".
  ASSERT_EQ(write(p.fds[1], "x", 1), 1);
  EXPECT_EQ(PseudoThread::runEventLoop(), PseudoThread::CALLBACK_MADE);
  EXPECT_EQ(r.calls, "rr");
  // The pipe's destructor does not know this duplicate, so it is closed by hand; its one-shot
  // interest ended with the callback.
  close(high);
  setrlimit(RLIMIT_NOFILE, &limit);
}
