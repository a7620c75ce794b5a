// The quive program: start-up, from the command line to the command loop.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>

#include <unistd.h>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "foundation/TermAttribute.hh"
#include "interpreter/CommandLineOptions.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/DirectoryStack.hh"
#include "interpreter/FileTable.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/Lexer.hh"
#include "interpreter/ProductInfo.hh"
#include "interpreter/Registration.hh"
#include "interpreter/SignalHandlers.hh"
#include "interpreter/SourceFiles.hh"
#include "interpreter/TerminalIo.hh"

namespace
{
// Starts the program in a fixed order and then hands control to the command loop. Options are
// parsed first, because a usage or version request ends the run before the terminal, input, signal
// handlers or directories are set up. Next come the terminal decisions and the optional banner,
// then the input file and the handlers. Finally the executable's directory is determined, and the
// program either looks for and includes its prelude or opens the first command-line file.
void
printBanner(std::ostream& s)
{
  std::time_t now = std::time(nullptr);
  s << "\t\t     \\||||||||||||||||||/\n"
    << "\t\t   --- Welcome to " << TermAttribute(TermAttribute::RED) << 'Q' << TermAttribute(TermAttribute::CYAN)
    << 'u' << TermAttribute(TermAttribute::BLUE) << 'i' << TermAttribute(TermAttribute::MAGENTA) << 'v'
    << TermAttribute(TermAttribute::GREEN) << 'e' << TermAttribute(TermAttribute::RESET) << " ---\n"
    << "\t\t     /||||||||||||||||||\\\n"
    << "\t   " << productName << ' ' << productVersion << " built: " << __DATE__ << ' ' << __TIME__ << '\n'
    << "\t    " << ownershipNotice << '\n'
    << "\t\t   " << std::ctime(&now);
}

void
locateExecutableDirectory(const char* argv0)
{
  // A name without a slash was found through PATH, so the same search is repeated here. If it
  // fails, executableDirectory keeps its value.
  if (std::strchr(argv0, '/') == nullptr)
    {
      std::string directory;
      std::string fileName = argv0;
      if (directoryStack.searchPath("PATH", directory, fileName, X_OK, nullptr))
        executableDirectory = directory;
      return;
    }
  std::string path = argv0;
  std::string::size_type slash = path.rfind('/');
  // For "/quive" the slash is at 0 and the text before it would be empty, so the root directory is
  // named explicitly; "./bin/quive" gives "./bin".
  directoryStack.canonicalise(slash == 0 ? std::string("/") : path.substr(0, slash), executableDirectory);
}

bool
locatePrelude(std::string& directory, const std::string& fileName)
{
  std::string name = fileName;
  // The first readable match wins: the QUIVE_LIB path, then the executable's directory if known,
  // then the current directory. On success, directory tells the caller where the file was found.
  if (directoryStack.searchPath("QUIVE_LIB", directory, name, R_OK, nullptr))
    return true;
  if (!executableDirectory.empty())
    {
      directory = executableDirectory;
      if (DirectoryStack::findFile(directory, name, R_OK, nullptr))
        return true;
    }
  directory.assign(1, '.');
  if (DirectoryStack::findFile(directory, name, R_OK, nullptr))
    return true;
  IssueWarning(LineNumber(LineNumber::AUTOMATIC) << ": unable to locate file: " << quoted(fileName));
  return false;
}
}

int
main(int argc, char* argv[])
{
  registerAllSubsystems();

  CommandLineOptions options;
  switch (options.parse(argc, argv))
    {
    case CommandLineOptions::SHOW_USAGE:
      // A log opened by an earlier option is left a complete document.
      interpreter->endXmlLog();
      printUsage(std::cout, argv[0]);
      // The exit status is 1 when the text could not be written out, so a calling script can
      // notice a failed write.
      return flushStandardOutput() ? 0 : 1;
    case CommandLineOptions::SHOW_VERSION:
      interpreter->endXmlLog();
      std::cout << productVersion << '\n';
      return flushStandardOutput() ? 0 : 1;
    case CommandLineOptions::START:
      break;
    }

  if (options.autoWrap)
    terminalIo.setAutoWrap();
  const char* term = std::getenv("TERM");
  // Settled before the banner, which prints TermAttribute values. Colour depends on standard
  // output and line editing on standard input, so redirecting one leaves the other's test
  // unaffected.
  TermAttribute::colourEnabled = CommandLineOptions::decideColour(options.colour, term, isatty(STDOUT_FILENO));
  bool lineEditing = CommandLineOptions::decideLineEditing(options.lineEditing, term, isatty(STDIN_FILENO));
  // Anything waiting in std::cout is flushed before std::cerr writes, so warnings appear after the
  // output that preceded them.
  std::cerr.tie(&std::cout);
  if (options.printBanner)
    {
      printBanner(std::cout);
      Interpreter::reportMissingSmtSolver();
    }
  setInputFile(stdin, options.forceInteractive);
  setHandlers(options.handleInterrupts);
  if (lineEditing)
    terminalIo.setCommandLineEditing(1024, 4096);
  directoryStack.initialise();
  // Has to come before locatePrelude, which reads executableDirectory as its second place to look.
  locateExecutableDirectory(argv[0]);
  if (options.readPrelude)
    {
      static const char preludeName[] = "prelude.quive";
      std::string directory;
      // When the prelude is not found, the warning has already been issued and the command loop
      // starts without it.
      if (locatePrelude(directory, preludeName))
        includeFile(directory, preludeName, true, LineNumber::AUTOMATIC);
    }
  else
    openFirstCommandLineFile();
  commandLoop();
  return 0;
}
