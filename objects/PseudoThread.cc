// The event loop: the descriptor table with its active list, the timer
// heap, and the poll that waits on both.
#include "objects/PseudoThread.hh"

#include <cerrno>

#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include "foundation/Assert.hh"

Vector<PseudoThread::DescriptorRecord> PseudoThread::descriptorTable;
int PseudoThread::watchListHead = -1;
Vector<PseudoThread::CallBackRequest> PseudoThread::timerQueue;

namespace
{
// Filled afresh before every poll; its storage is kept between waits.
Vector<pollfd> pollBuffer;

// poll, or ppoll with the given mask; with no descriptors it is a sleep
// that a signal cuts short.
int
waitFor(pollfd* fds, int nrFds, int timeoutMilliseconds, const sigset_t* waitMask)
{
  if (waitMask == nullptr)
    return poll(fds, static_cast<nfds_t>(nrFds), timeoutMilliseconds);
  timespec limit;
  limit.tv_sec = timeoutMilliseconds / 1000;
  limit.tv_nsec = static_cast<long>(timeoutMilliseconds % 1000) * 1000000;
  return ppoll(fds, static_cast<nfds_t>(nrFds), timeoutMilliseconds < 0 ? nullptr : &limit, waitMask);
}
}

void
PseudoThread::onReadable(int)
{
}

void
PseudoThread::onWritable(int)
{
}

void
PseudoThread::onError(int)
{
}

void
PseudoThread::onHangUp(int)
{
}

void
PseudoThread::onTimeout(int)
{
}

void
PseudoThread::onTimer()
{
}

std::int64_t
PseudoThread::now()
{
  timeval t;
  gettimeofday(&t, nullptr);
  return t.tv_sec;
}

int
PseudoThread::pollTimeout(std::int64_t bound)
{
  if (bound < 0)
    return -1;
  if (bound > 2147483)
    return 2147483647;
  return static_cast<int>(bound * 1000);
}

int
PseudoThread::watchedFlags(int fd)
{
  return fd >= 0 && fd < descriptorTable.length() ? descriptorTable[fd].flags : 0;
}

void
PseudoThread::link(int fd)
{
  DescriptorRecord& r = descriptorTable[fd];
  r.prevWatched = -1;
  r.nextWatched = watchListHead;
  if (watchListHead != -1)
    descriptorTable[watchListHead].prevWatched = fd;
  watchListHead = fd;
}

void
PseudoThread::unlink(int fd)
{
  DescriptorRecord& r = descriptorTable[fd];
  if (r.nextWatched != -1)
    descriptorTable[r.nextWatched].prevWatched = r.prevWatched;
  if (r.prevWatched != -1)
    descriptorTable[r.prevWatched].nextWatched = r.nextWatched;
  else
    watchListHead = r.nextWatched;
}

void
PseudoThread::watchFd(int flags, int fd, std::int64_t deadline)
{
  if (fd < 0 || (flags & (POLLIN | POLLOUT)) == 0)
    return;
  if (fd >= descriptorTable.length())
    {
      int size = descriptorTable.length() < 1024 ? 1024 : descriptorTable.length();
      while (size <= fd)
        size *= 2;
      descriptorTable.expandTo(size);
    }
  DescriptorRecord& r = descriptorTable[fd];
  if (r.flags == 0)
    {
      link(fd);
      r.handler = this;
    }
  r.flags |= static_cast<std::uint16_t>(flags & (POLLIN | POLLOUT));
  r.deadline = deadline;
  QUIVE_ASSERT(activeListAgrees());
}

void
PseudoThread::unwatchFd(int fd)
{
  if (watchedFlags(fd) != 0)
    {
      descriptorTable[fd].flags = 0;
      unlink(fd);
    }
  QUIVE_ASSERT(activeListAgrees());
}

void
PseudoThread::removeInterest(int fd, int bits)
{
  DescriptorRecord& r = descriptorTable[fd];
  r.flags &= static_cast<std::uint16_t>(~bits);
  if (r.flags == 0)
    unlink(fd);
  QUIVE_ASSERT(activeListAgrees());
}

bool
PseudoThread::activeListAgrees()
{
  int nrLinked = 0;
  int previous = -1;
  for (int fd = watchListHead; fd != -1; fd = descriptorTable[fd].nextWatched)
    {
      const DescriptorRecord& r = descriptorTable[fd];
      if (r.flags == 0 || r.prevWatched != previous || ++nrLinked > descriptorTable.length())
        return false;
      previous = fd;
    }
  int nrWatched = 0;
  for (const DescriptorRecord& r : descriptorTable)
    {
      if (r.flags != 0)
        ++nrWatched;
    }
  return nrLinked == nrWatched;
}

void
PseudoThread::scheduleCallback(PseudoThread* target, std::int64_t dueAt)
{
  timerQueue.append({target, dueAt});
  int i = timerQueue.length() - 1;
  while (i > 0)
    {
      int parent = (i - 1) / 2;
      if (timerQueue[i].dueAt >= timerQueue[parent].dueAt)
        break;
      CallBackRequest t = timerQueue[i];
      timerQueue[i] = timerQueue[parent];
      timerQueue[parent] = t;
      i = parent;
    }
}

// One clock reading serves the whole pass, so a request scheduled by a
// callback for a time not later than it runs in the same pass.
std::int64_t
PseudoThread::runDueCallbacks(int& resultBits)
{
  std::int64_t reading = now();
  for (;;)
    {
      if (timerQueue.empty())
        return -1;
      if (timerQueue[0].dueAt > reading)
        return timerQueue[0].dueAt - reading;
      PseudoThread* target = timerQueue[0].target;
      int last = timerQueue.length() - 1;
      CallBackRequest moved = timerQueue[last];
      timerQueue.contractTo(last);
      if (last > 0)
        {
          int i = 0;
          for (;;)
            {
              int child = 2 * i + 1;
              if (child >= last)
                break;
              if (child + 1 < last && timerQueue[child + 1].dueAt < timerQueue[child].dueAt)
                ++child;
              if (timerQueue[child].dueAt >= moved.dueAt)
                break;
              timerQueue[i] = timerQueue[child];
              i = child;
            }
          timerQueue[i] = moved;
        }
      target->onTimer();
      resultBits |= CALLBACK_MADE;
    }
}

// A poll that runs out of time is no interrupt: descriptors whose deadline
// passed get their time-out callback. Only a failed poll (a signal, or a
// failure of the call itself) ends the wait as interrupted. A descriptor
// that poll reports invalid is handled like one in error, so that a
// descriptor closed while watched cannot spin the loop.
int
PseudoThread::pollWatchedFds(std::int64_t bound, const sigset_t* waitMask)
{
  QUIVE_ASSERT(activeListAgrees());
  std::int64_t reading = now();
  pollBuffer.contractTo(0);
  for (int fd = watchListHead; fd != -1; fd = descriptorTable[fd].nextWatched)
    {
      const DescriptorRecord& r = descriptorTable[fd];
      pollfd p;
      p.fd = fd;
      p.events = static_cast<short>(r.flags);
      p.revents = 0;
      pollBuffer.append(p);
      if (r.deadline != -1)
        {
          std::int64_t remaining = r.deadline - reading;
          if (remaining < 0)
            remaining = 0;
          if (bound < 0 || remaining < bound)
            bound = remaining;
        }
    }
  int nrEvents = waitFor(pollBuffer.begin(), pollBuffer.length(), pollTimeout(bound), waitMask);
  if (nrEvents < 0)
    return WAIT_INTERRUPTED;
  reading = now();
  int resultBits = 0;
  int nrEntries = pollBuffer.length();
  for (int i = 0; i < nrEntries; ++i)
    {
      int fd = pollBuffer[i].fd;
      short events = pollBuffer[i].revents;
      DescriptorRecord& r = descriptorTable[fd];
      // An earlier callback of this pass may have stopped watching it.
      if (r.flags == 0)
        continue;
      if (events == 0)
        {
          if (r.deadline != -1 && r.deadline < reading)
            {
              r.flags = 0;
              unlink(fd);
              r.handler->onTimeout(fd);
              resultBits |= CALLBACK_MADE;
            }
        }
      else if (events & (POLLERR | POLLNVAL))
        {
          r.flags = 0;
          unlink(fd);
          r.handler->onError(fd);
          resultBits |= CALLBACK_MADE;
        }
      else if (events & POLLIN)
        {
          removeInterest(fd, POLLIN);
          r.deadline = -1;
          r.handler->onReadable(fd);
          resultBits |= CALLBACK_MADE;
          // The read callback may have closed the descriptor.
          DescriptorRecord& after = descriptorTable[fd];
          if ((events & POLLOUT) && (after.flags & POLLOUT))
            {
              removeInterest(fd, POLLOUT);
              after.deadline = -1;
              after.handler->onWritable(fd);
            }
        }
      else if (events & POLLHUP)
        {
          r.flags = 0;
          unlink(fd);
          r.handler->onHangUp(fd);
          resultBits |= CALLBACK_MADE;
        }
      else if (events & POLLOUT)
        {
          removeInterest(fd, POLLOUT);
          r.deadline = -1;
          r.handler->onWritable(fd);
          resultBits |= CALLBACK_MADE;
        }
    }
  return resultBits;
}

int
PseudoThread::runEventLoop(const sigset_t* waitMask)
{
  int resultBits = 0;
  for (;;)
    {
      std::int64_t bound = timerQueue.empty() ? -1 : runDueCallbacks(resultBits);
      if (watchListHead == -1)
        {
          if (resultBits != 0)
            return resultBits;
          if (bound == -1)
            return NOTHING_TO_WAIT_FOR;
          if (waitFor(nullptr, 0, pollTimeout(bound), waitMask) < 0)
            return WAIT_INTERRUPTED;
          continue;
        }
      // After a timer callback the descriptors are looked at without
      // waiting: the callback is to be answered now.
      resultBits |= pollWatchedFds(resultBits != 0 ? 0 : bound, waitMask);
      if (resultBits != 0)
        return resultBits;
    }
}
