// The fatal-signal and stack-overflow handlers end the process with their
// texts and status 1; an interrupt only sets switches.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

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

// Standard output whose flush faults, as it would when the fault being
// handled came from inside the output code.
class FaultingBuffer : public std::streambuf
{
protected:
  int
  sync() override
  {
    std::raise(SIGBUS);
    return 0;
  }
};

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

// Output held in standard output's buffer is written before the process
// ends, and a fault while it is written still ends the process with the
// text of the first fault.
TEST(SignalHandlersDeathTest, FatalFaultsFlushStandardOutputFirst)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool overflow : {false, true})
    {
      EXPECT_EXIT(
        {
          installFaultHandlers();
          // The death test's standard error is what is compared; standard
          // output goes there too, held in a buffer.
          std::cout.rdbuf(std::cerr.rdbuf());
          std::cerr.tie(nullptr);
          std::setvbuf(stderr, nullptr, _IOFBF, 4096);
          std::cout << "pending output";
          if (overflow)
            stackOverflowHandler(0, nullptr);
          std::raise(SIGBUS);
        },
        testing::ExitedWithCode(1),
        overflow ? "^pending output\nFatal error: stack overflow\\." : "^pending output\nQuive internal error\\.")
        << overflow;
    }
  static FaultingBuffer faulting;
  for (bool overflow : {false, true})
    {
      EXPECT_EXIT(
        {
          installFaultHandlers();
          std::cout.rdbuf(&faulting);
          if (overflow)
            stackOverflowHandler(0, nullptr);
          std::raise(SIGILL);
        },
        testing::ExitedWithCode(1), overflow ? "^\nFatal error: stack overflow\\." : internalErrorPattern)
        << overflow;
    }
}
