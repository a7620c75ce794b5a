// The process-wide state that the term printers read and change.
//
// Three things belong to the interpreter, which installs them at start-up:
// the print flag word (read afresh at every use, so `set print` takes
// effect at once), the interrupt switch (the printers stop at once when it
// is set, leaving a partial text) and the test for concealed operators.
// Until they are installed the printers use the default flags, never see
// an interrupt and conceal nothing.
//
// Two values are changed by the printers themselves: the indentation level
// that format words raise and lower (never negative), and whether a format
// word left a terminal attribute switched on. Every top-level print sets
// the level to 0 before it starts and, when an attribute is pending,
// clears the switch and writes the reset sequence when it ends, so no
// colour leaks past a printed term. Single-threaded: the printers are not
// reentrant across threads.
#ifndef QUIVE_MIXFIX_PRINT_STATE_HH
#define QUIVE_MIXFIX_PRINT_STATE_HH

#include <csignal>
#include <iosfwd>

#include "foundation/Vector.hh"
#include "mixfix/SymbolType.hh"

class Symbol;

class PrintState
{
public:
  enum PrintFlags : unsigned
  {
    PF_GRAPH = 0x1,
    PF_CONCEAL = 0x2,
    PF_FORMAT = 0x4,
    PF_MIXFIX = 0x8,
    PF_PARENS = 0x10,
    PF_COLOR = 0x20,
    PF_ALIASES = 0x100,
    PF_FLAT = 0x200,
    PF_NUMBER = 0x400,
    PF_RAT = 0x800,

    DEFAULT_PRINT_FLAGS = PF_FORMAT | PF_MIXFIX | PF_ALIASES | PF_FLAT | PF_NUMBER | PF_RAT
  };

  using ConcealedTest = bool (*)(int nameCode);

  static unsigned getPrintFlags() { return *printFlagWord; }
  static bool printFlag(unsigned flag) { return (*printFlagWord & flag) != 0; }
  static bool interrupted() { return *interruptSwitch != 0; }
  // PF_CONCEAL is on and the symbol's name is one the user concealed.
  static bool concealedSymbol(const Symbol* symbol);

  // The interpreter's objects; null puts back the defaults.
  static void installPrintFlags(const unsigned* word);
  static void installInterruptSwitch(const volatile std::sig_atomic_t* interruptFlag);
  static void installConcealedTest(ConcealedTest test);

  static int formatIndentLevel;
  static bool attributesPending;

  // Ends a top-level print: the reset sequence when an attribute is pending.
  static void finishTopLevel(std::ostream& s);

private:
  static const unsigned defaultPrintFlags;
  static const volatile std::sig_atomic_t noInterrupt;

  static const unsigned* printFlagWord;
  static const volatile std::sig_atomic_t* interruptSwitch;
  static ConcealedTest concealedTest;
};

// Whether a declared format word is well formed: exactly "d", or made only
// of the characters that applyFormatWord interprets.
bool checkFormatWord(const char* text);
// Interprets one format word; true when it wrote spacing (a blank, a
// newline, a tab or at least one blank of indentation).
bool applyFormatWord(std::ostream& s, int wordCode);
// The token form of one format word, appended to output: + and - change
// the indentation level as applyFormatWord does, i gives a blank token
// ("\s") per level, each of ! ? u f x h o p r g y b m c w P R G Y B M C W
// n s t a token of a backslash and the character; nothing else writes a
// token.
void appendFormatWordTokens(Vector<int>& output, int wordCode);
// The colour of an operator in term printing, chosen from its equational
// attributes; null while PF_COLOR is off or the operator has none of them.
const char* operatorColor(SymbolType symbolType);

#endif
