// The fatal-signal and stack-overflow handlers end the process with their
// texts and status 1; an interrupt only sets switches.
#include <csignal>
#include <cstring>

#include <gtest/gtest.h>
#include <sys/mman.h>

#include "interpreter/EngineSwitches.hh"
#include "interpreter/SignalHandlers.hh"

namespace
{
volatile int depthReached = 0;

int
recurse(int n)
{
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  depthReached = n;
  if (n < 0)
    return 0;
  return recurse(n + 1) + frame[0];
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

const char internalErrorPattern[] = "Quive internal error\\.\nPlease submit a bug report to: .*crash\\.quive";
}

TEST(SignalHandlers, StackOverflowText)
{
  EXPECT_EQ(std::strlen(stackOverflowText), 567u);
}

TEST(SignalHandlersDeathTest, StackOverflowEndsWithItsText)
{
  if (sanitized)
    GTEST_SKIP() << "the address sanitizer handles stack overflows itself";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
    {
      installFaultHandlers();
      recurse(1);
    },
    testing::ExitedWithCode(1), "Fatal error: stack overflow\\.\nThis can happen because");
}

TEST(SignalHandlersDeathTest, FaultsAreInternalErrors)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signalNumber : {SIGBUS, SIGILL})
    {
      EXPECT_EXIT(
        {
          installFaultHandlers();
          std::raise(signalNumber);
        },
        testing::ExitedWithCode(1), internalErrorPattern)
        << signalNumber;
    }
  if (sanitized)
    GTEST_SKIP() << "the address sanitizer handles segmentation faults itself";
  EXPECT_EXIT(
    {
      installFaultHandlers();
      void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      *static_cast<volatile int*>(page) = 1;
    },
    testing::ExitedWithCode(1), internalErrorPattern);
}

TEST(SignalHandlers, InterruptOnlySetsSwitches)
{
  interrupted = 0;
  setTraceNeeded(false);
  interruptHandler(SIGINT);
  EXPECT_NE(interrupted, 0);
  EXPECT_TRUE(getTraceNeeded());
  interrupted = 0;
  setTraceNeeded(false);
}
