// The command line and the settings it decides.
//
// Arguments are examined from left to right; those that do not begin with
// "-" are source files, read after the prelude. Options that set
// process-wide switches (advisories, the print stream, the random seed,
// print flags, the XML log) take effect as they are read; the others are
// recorded here for start-up. Colour and line editing are decided by an
// option when one was given, otherwise by TERM and whether the output or
// input is a terminal.
#ifndef QUIVE_INTERPRETER_COMMAND_LINE_OPTIONS_HH
#define QUIVE_INTERPRETER_COMMAND_LINE_OPTIONS_HH

#include <cstdint>
#include <iosfwd>

// Seed of the random-number built-in.
extern std::uint64_t randomSeed;
// Where the output of statements' print attributes goes.
extern std::ostream* printStream;

class CommandLineOptions
{
public:
  enum Decision
  {
    UNDECIDED,
    ON,
    OFF
  };
  enum Outcome
  {
    START,
    SHOW_USAGE,
    SHOW_VERSION
  };

  // Reads argv[1] to argv[argc - 1]; stops at --help or --version.
  Outcome parse(int argc, char* argv[]);

  static bool decideColour(Decision decision, const char* term, bool outputIsTerminal);
  static bool decideLineEditing(Decision decision, const char* term, bool inputIsTerminal);

  Decision colour = UNDECIDED;
  Decision lineEditing = UNDECIDED;
  bool readPrelude = true;
  bool printBanner = true;
  bool autoWrap = true;
  bool handleInterrupts = true;
  bool forceInteractive = false;
};

void printUsage(std::ostream& s, const char* programName);

#endif
