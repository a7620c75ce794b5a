// The shared set-up of the fuzzing harnesses.
#include "fuzz/FuzzSession.hh"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <streambuf>

#include <ctime>

#include <sys/time.h>
#include <unistd.h>

#include "foundation/IntervalTimer.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/DirectoryStack.hh"
#include "interpreter/FileTable.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/Lexer.hh"
#include "interpreter/Registration.hh"
#include "interpreter/SignalHandlers.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/PreModule.hh"
#include "modules/VisibleModule.hh"
#include "support/LexTerm.hh"

namespace fuzz
{
namespace
{
// Swallows everything written to it.
class NullBuffer : public std::streambuf
{
protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer nullBuffer;
std::string scratch;
std::string startingDirectory;

void
pressControlC(int)
{
  noteInterrupt();
}

// The user's Control-C comes from a timer of its own with a signal of its
// own: the real-time interval timer and SIGALRM belong to the fuzzer, which
// measures its time-outs with them.
timer_t controlCTimer;
const int controlCSignal = SIGRTMIN + 3;

void
setTimer(long milliseconds)
{
  itimerspec timer = {};
  timer.it_value.tv_sec = milliseconds / 1000;
  timer.it_value.tv_nsec = (milliseconds % 1000) * 1000000;
  timer_settime(controlCTimer, 0, &timer, nullptr);
}

void
writeFile(const std::string& name, const std::string& text)
{
  std::ofstream file(scratch + '/' + name, std::ios::binary | std::ios::trunc);
  file << text;
}

void
freshInterpreter()
{
  delete interpreter;
  interpreter = new Interpreter;
  // The printers follow the new interpreter's settings.
  registerAllSubsystems();
  fileTable.~FileTable();
  new (&fileTable) FileTable;
  lineNumber = 1;
  if (directoryStack.depth() > 1)
    directoryStack.popd(1);
  directoryStack.cd(startingDirectory);
}
}  // namespace

void
start()
{
  registerAllSubsystems();
  setQuitEndsProcess(false);

  // The sessions run in a scratch directory (each input file is included
  // from there); between them the process is back where it started, where
  // the fuzzer keeps its corpus.
  char pattern[] = "/tmp/quive-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr)
    std::abort();
  scratch = pattern;
  // ls has nothing to run.
  setenv("PATH", "/nonexistent", 1);
  directoryStack.initialise();
  startingDirectory = directoryStack.currentDirectory();

  std::ifstream prelude(QUIVE_PRELUDE);
  std::stringstream text;
  text << prelude.rdbuf();
  writeFile("prelude.quive", text.str());

  if (std::getenv("QUIVE_FUZZ_VERBOSE") == nullptr)
    {
      std::cout.rdbuf(&nullBuffer);
      std::cerr.rdbuf(&nullBuffer);
    }
  setInputFile(std::fopen("/dev/null", "r"), false);
  struct sigaction action = {};
  action.sa_handler = pressControlC;
  sigemptyset(&action.sa_mask);
  sigaction(controlCSignal, &action, nullptr);
  sigevent event = {};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = controlCSignal;
  if (timer_create(CLOCK_MONOTONIC, &event, &controlCTimer) != 0)
    std::abort();
  // The command timers take over the process's interval timers on their
  // first use; that happens now, so that the fuzzer, which sets up its own
  // after this initialisation, keeps its time-outs.
  IntervalTimer warmUp(true);
}

void
runSession(const std::string& text, bool interruptible, bool withPrelude)
{
  freshInterpreter();
  writeFile("session.quive", text);
  // The last file included is read first.
  if (includeFile(scratch, "session.quive", true, LineNumber::AUTOMATIC) && withPrelude)
    includeFile(scratch, "prelude.quive", true, LineNumber::AUTOMATIC);
  if (interruptible)
    setTimer(200);
  commandLoop();
  setTimer(0);
  cleanUpLexer();
  if (directoryStack.depth() > 1)
    directoryStack.popd(1);
  directoryStack.cd(startingDirectory);
  interrupted = 0;
  clearInterrupt();
}

void
armControlC()
{
  interrupted = 0;
  setTimer(200);
}

bool
disarmControlC()
{
  setTimer(0);
  bool came = interrupted != 0;
  interrupted = 0;
  return came;
}

MixfixModule*
makeFixedModule(const std::string& text, const char* name)
{
  // No simulated Control-C here: on a slow machine it could come while the
  // prelude or the module is still being read, and lose the module.
  runSession(text, false);
  return fixedModule(name);
}

MixfixModule*
fixedModule(const char* name)
{
  PreModule* module = interpreter->getModule(Token::encode(name));
  VisibleModule* flat = module != nullptr ? module->getFlatModule() : nullptr;
  if (flat == nullptr || flat->isBad())
    std::abort();
  flat->protect();
  return flat;
}

Vector<Token>
splitTokens(const std::string& text)
{
  return lexTerm(text);
}

std::string
asText(const std::uint8_t* data, std::size_t size, std::size_t bound)
{
  return std::string(reinterpret_cast<const char*>(data), size < bound ? size : bound);
}
}  // namespace fuzz
