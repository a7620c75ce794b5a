// The process's one way of waiting for outside events. The process has a
// single thread: instead of blocking on a descriptor, a client registers
// its interest (watchFd) and is called back (onReadable, onWritable, ...)
// from runEventLoop once the descriptor is ready. Timer requests wait in a
// heap beside the descriptors.
//
// Invariant: the active list, threaded through the descriptor table from
// watchListHead, holds exactly the descriptors whose interest flags are not
// zero, each once; the timer queue is a binary min-heap on dueAt. Both are
// process-wide and shared by every client. Interest is one-shot: it is
// removed before the callback, and a client that wants to wait again
// watches the descriptor again from within the callback.
//
// The table grows with the largest descriptor watched, so any descriptor
// the system hands out can be watched; the poll buffer grows with the
// number watched at once and is reused, so a wait allocates nothing once
// it has seen that many. A client that goes away must unwatch its
// descriptors first: the table keeps plain pointers to handlers.
#ifndef QUIVE_OBJECTS_PSEUDO_THREAD_HH
#define QUIVE_OBJECTS_PSEUDO_THREAD_HH

#include <csignal>
#include <cstdint>

#include "foundation/Vector.hh"

class PseudoThread
{
public:
  // Result bits of runEventLoop; they may combine.
  enum Result
  {
    NOTHING_TO_WAIT_FOR = 1,
    WAIT_INTERRUPTED = 2,
    CALLBACK_MADE = 4
  };

  // Waits until at least one callback has been made, nothing is left to
  // wait for, or a signal interrupts the wait. With a signal mask, the
  // waits take that mask for their duration only, atomically: a caller
  // that blocks a signal, checks what its handler records and then waits
  // with the mask from before cannot miss the signal in between.
  static int runEventLoop(const sigset_t* waitMask = nullptr);
  // A call of target->onTimer() at the absolute wall-clock second dueAt.
  static void scheduleCallback(PseudoThread* target, std::int64_t dueAt);
  // Stops watching the descriptor; nothing when it is not watched.
  static void unwatchFd(int fd);
  // The interest flags of a descriptor (0: not watched).
  static int watchedFlags(int fd);
  // The wall clock in whole seconds.
  static std::int64_t now();
  // The poll time-out in milliseconds for a wait of at most `bound`
  // seconds (-1: no limit).
  static int pollTimeout(std::int64_t bound);

protected:
  PseudoThread() = default;
  ~PseudoThread() = default;

  // Adds POLLIN and/or POLLOUT interest in the descriptor, with a deadline
  // in absolute wall-clock seconds (-1: none) that replaces any earlier
  // one. A descriptor not watched yet gets this object as its handler.
  void watchFd(int flags, int fd, std::int64_t deadline);

  virtual void onReadable(int fd);
  virtual void onWritable(int fd);
  virtual void onError(int fd);
  virtual void onHangUp(int fd);
  virtual void onTimeout(int fd);
  virtual void onTimer();

private:
  struct DescriptorRecord
  {
    PseudoThread* handler;
    std::uint16_t flags;
    int nextWatched;
    int prevWatched;
    std::int64_t deadline;
  };

  struct CallBackRequest
  {
    PseudoThread* target;
    std::int64_t dueAt;
  };

  static std::int64_t runDueCallbacks(int& resultBits);
  static int pollWatchedFds(std::int64_t bound, const sigset_t* waitMask);
  static void link(int fd);
  static void unlink(int fd);
  // Takes interest bits away, unlinking the descriptor when none is left.
  static void removeInterest(int fd, int bits);
  // The invariant above, walked in full (for checks).
  static bool activeListAgrees();

  static Vector<DescriptorRecord> descriptorTable;
  static int watchListHead;
  static Vector<CallBackRequest> timerQueue;
};

#endif
