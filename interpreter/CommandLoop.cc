// The command loop.
#include "interpreter/CommandLoop.hh"

#include <cstdlib>
#include <iostream>
#include <string>

#include "foundation/Diagnostics.hh"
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
  for (;;)
    {
      std::cout.flush();
      int parseResult = NORMAL;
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
      if (parseResult == QUIT)
        {
          if (!quitEndsProcess)
            return debugLevel > 0 ? ABORT : QUIT;
          std::cout << "Bye.\n";
          interpreter->endXmlLog();
          std::cout.flush();
          std::exit(0);
        }
      if (parseResult != NORMAL)
        {
          if (debugLevel > 0)
            return parseResult;
          IssueWarning("not in debugger.");
        }
    }
}
