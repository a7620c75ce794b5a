// Reading the command line.
#include "interpreter/CommandLineOptions.hh"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "builtins/RandomOpSymbol.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/ProductInfo.hh"
#include "interpreter/SourceFiles.hh"

// Turns the program arguments into settings in a single pass. Some options change process-wide
// state at once, while others only fill in fields of the options object for the caller to use. The
// two decide functions are static and keep no state: they combine a recorded decision with the
// terminal type and whether a terminal is attached. The usage text is written out separately from
// the comparisons in parse, so an added or renamed option has to be changed in both places.
std::uint64_t randomSeed = 0;
std::ostream* printStream = &std::cout;

namespace
{
// On a match, rest points into text itself, just after the prefix, so it lives only as long as
// text; "-random-seed=42" gives "42". On a mismatch rest is left untouched, so it may be read only
// after a true result.
bool
hasPrefix(const char* text, const char* prefix, const char*& rest)
{
  std::size_t n = std::strlen(prefix);
  if (std::strncmp(text, prefix, n) != 0)
    return false;
  rest = text + n;
  return true;
}
}

// Returning at a help or version request leaves the arguments to its right unread, though
// process-wide options to its left have already taken effect. An unrecognised flag only draws a
// warning, and start-up goes on. Where two options set the same field, such as the colour ones,
// the later wins.
CommandLineOptions::Outcome
CommandLineOptions::parse(int argc, char* argv[])
{
  for (int i = 1; i < argc; ++i)
    {
      char* arg = argv[i];
      const char* rest;
      // An empty argument also lands here, since its first character is the terminating null; a
      // lone "-" does not, and is reported as an unrecognised flag.
      if (arg[0] != '-')
        commandLineFiles.append(arg);
      else if (hasPrefix(arg, "-xml-log=", rest))
        interpreter->beginXmlLog(rest);
      else if (hasPrefix(arg, "-random-seed=", rest))
        {
          // Base 0 lets the prefix choose the radix: "0x10" gives 16, "010" gives 8 and "10" gives
          // 10. Text that does not start with a number gives 0.
          randomSeed = std::strtoul(rest, nullptr, 0);
          RandomOpSymbol::setGlobalSeed(randomSeed);
        }
      else if (std::strcmp(arg, "--help") == 0)
        return SHOW_USAGE;
      else if (std::strcmp(arg, "--version") == 0)
        return SHOW_VERSION;
      else if (std::strcmp(arg, "-no-mixfix") == 0)
        interpreter->setPrintFlag(Interpreter::PRINT_MIXFIX, false);
      else if (std::strcmp(arg, "-ansi-color") == 0)
        colour = ON;
      else if (std::strcmp(arg, "-no-ansi-color") == 0)
        colour = OFF;
      else if (std::strcmp(arg, "-tecla") == 0)
        lineEditing = ON;
      else if (std::strcmp(arg, "-no-tecla") == 0)
        lineEditing = OFF;
      else if (std::strcmp(arg, "-no-prelude") == 0)
        readPrelude = false;
      else if (std::strcmp(arg, "-no-banner") == 0)
        printBanner = false;
      else if (std::strcmp(arg, "-no-advise") == 0)
        {
          // Together with the branch below, this makes the order of the two options irrelevant:
          // once both have been given, advisories stay on.
          if (!alwaysAdvise)
            advisoryEnabled = false;
        }
      else if (std::strcmp(arg, "-always-advise") == 0)
        {
          alwaysAdvise = true;
          advisoryEnabled = true;
        }
      else if (std::strcmp(arg, "-no-wrap") == 0)
        autoWrap = false;
      else if (std::strcmp(arg, "-batch") == 0)
        handleInterrupts = false;
      else if (std::strcmp(arg, "-interactive") == 0)
        forceInteractive = true;
      else if (std::strcmp(arg, "-print-to-stderr") == 0)
        printStream = &std::cerr;
      else
        IssueWarning(LineNumber(LineNumber::COMMAND_LINE) << ": unrecognised flag: " << quoted(arg));
    }
  return START;
}

// An explicit option wins even when the output is not a terminal. A missing terminal type is not
// treated as dumb, so the result then depends on the output alone.
bool
CommandLineOptions::decideColour(Decision decision, const char* term, bool outputIsTerminal)
{
  if (decision != UNDECIDED)
    return decision == ON;
  if (term != nullptr && std::strcmp(term, "dumb") == 0)
    return false;
  return outputIsTerminal;
}

bool
CommandLineOptions::decideLineEditing(Decision decision, const char* term, bool inputIsTerminal)
{
  if (decision != UNDECIDED)
    return decision == ON;
  // Unlike the colour decision, this also rules out "emacs", so there colour can be on by default
  // while line editing is off.
  if (term != nullptr && (std::strcmp(term, "emacs") == 0 || std::strcmp(term, "dumb") == 0))
    return false;
  return inputIsTerminal;
}

void
printUsage(std::ostream& s, const char* programName)
{
  s << "Quive interpreter\n"
    << "Usage: " << programName << " [options] [files]\n"
    << "Options:\n"
    << "  --help\t\tDisplay this information\n"
    << "  --version\t\tDisplay version number\n"
    << "  -no-prelude\t\tDo not read in the standard prelude\n"
    << "  -no-banner\t\tDo not output banner on startup\n"
    << "  -no-advise\t\tNo advisories on startup\n"
    << "  -always-advise\tAlways show advisories regardless\n"
    << "  -no-mixfix\t\tDo not use mixfix notation for output\n"
    << "  -no-wrap\t\tDo not automatic line wrapping for output\n"
    << "  -ansi-color\t\tUse ANSI control sequences\n"
    << "  -no-ansi-color\tDo not use ANSI control sequences\n"
    << "  -tecla\t\tUse tecla command line editing\n"
    << "  -no-tecla\t\tDo not use tecla command line editing\n"
    << "  -batch\t\tRun in batch mode\n"
    << "  -interactive\t\tRun in interactive mode\n"
    << "  -print-to-stderr\tPrint attribute should use stderr rather than stdout\n"
    << "  -random-seed=<int>\tSet seed for random number generator\n"
    << "  -xml-log=<filename>\tSet file in which to produce an xml log\n"
    << "\n"
    << "Send bug reports to: " << bugReportAddress << '\n';
}
