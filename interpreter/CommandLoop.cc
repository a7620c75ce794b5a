// The command loop.
#include "interpreter/CommandLoop.hh"

#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

#include "core/memory/DagMemory.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/CommandParser.hh"
#include "interpreter/EngineSwitches.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/Lexer.hh"
#include "interpreter/SignalHandlers.hh"
#include "interpreter/TerminalIo.hh"
#include "interpreter/UserLevelRewritingContext.hh"

int debugLevel = 0;
bool interactive = false;

namespace
{
bool quitEndsProcess = true;

// Address space held back while commands run, and given up when memory
// runs out, so that cleaning up and the commands that follow find room
// even when the collector's arenas have taken everything else.
void* memoryReserve = nullptr;
constexpr std::size_t memoryReserveSize = 32 << 20;

void
holdMemoryReserve()
{
  if (memoryReserve == nullptr)
    memoryReserve = std::malloc(memoryReserveSize);
}

// Memory ran out inside a command (or a debugger command) read by the loop
// entered at debugger level `level`: the command is abandoned with
// everything it built, and the session goes on. When not even the warning
// can be written, the process ends as after any fatal error.
void
outOfMemory(int level)
{
  std::free(memoryReserve);
  memoryReserve = nullptr;
  try
    {
      IssueWarning(LineNumber(lineNumber) << ": out of memory: command abandoned.");
      interpreter->clearContinueInfo();
      debugLevel = level;
      setPrompt();
      clearDebugFlags();
      abandonOpenModule();
      resetLexerCondition();
    }
  catch (const std::bad_alloc&)
    {
      fatalOutOfMemory();
    }
  // What the abandoned command built is garbage now: collected at once, so
  // that the next command finds room. A collection that cannot finish
  // either keeps everything; the session goes on all the same.
  if (level == 0)
    {
      try
        {
          DagMemory::collectGarbage();
        }
      catch (const std::bad_alloc&)
        {
        }
    }
}

void
updateTraceNeeded()
{
  setTraceNeeded((interpreter->getFlags() & Interpreter::TRACE_NEEDED_MASK) != 0);
}
}

void
setPrompt()
{
  if (debugLevel == 0)
    terminalIo.setPrompt("Quive> ");
  else
    terminalIo.setPrompt("Debug(" + std::to_string(debugLevel) + ")> ");
}

void
printCommandSeparator()
{
  if (!interactive)
    std::cout << "==========================================\n";
}

bool
flushStandardOutput()
{
  if (std::cout.flush().good())
    return true;
  // Said once: the stream stays failed.
  static bool said = false;
  if (!said)
    IssueWarning("standard output could not be written: results were lost.");
  said = true;
  return false;
}

void
setQuitEndsProcess(bool on)
{
  quitEndsProcess = on;
}

void
clearDebugFlags()
{
  UserLevelRewritingContext::clearDebug();
}

void
clearInterrupt()
{
  updateTraceNeeded();
  interrupted = 0;
}

int
commandLoop()
{
  const int entryLevel = debugLevel;
  for (;;)
    {
      // Memory may run out anywhere in a turn: in the command, in the
      // cleaning up after a failed parse, in the collection after it.
      int parseResult = NORMAL;
      try
        {
          // Reading a file or a pipe, nobody sees the results once output
          // fails: going on would only lose more of them.
          if (!flushStandardOutput() && !interactive)
            std::exit(1);
          holdMemoryReserve();
          terminalIo.clearPrompted();
          bool failed = yyparse(parseResult) != 0;
          if (failed || interrupted)
            {
              std::cout << '\n';
              updateTraceNeeded();
              abandonOpenModule();
              cleanUpLexer();
              interrupted = 0;
              continue;
            }
          // A command whose result needed no rewriting reaches no collection
          // point of the engine; between top-level commands no dag is held
          // outside the root containers, so garbage asked for is collected
          // here.
          if (debugLevel == 0 && DagMemory::needToCollect())
            DagMemory::collectGarbage();
        }
      catch (const std::bad_alloc&)
        {
          outOfMemory(entryLevel);
          continue;
        }
      if (parseResult == QUIT)
        {
          if (!quitEndsProcess)
            return debugLevel > 0 ? ABORT : QUIT;
          std::cout << "Bye.\n";
          interpreter->endXmlLog();
          std::exit(flushStandardOutput() ? 0 : 1);
        }
      if (parseResult != NORMAL)
        {
          if (debugLevel > 0)
            return parseResult;
          IssueWarning("not in debugger.");
        }
    }
}
