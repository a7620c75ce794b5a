// Message prefixes, colours and the plain position form.
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"

namespace
{
// Checks the exact text that prefixes, quoted values, terminal attributes and line numbers write
// to a stream. Colour is a switch shared by all tests, so each test that sets it first creates a
// guard, whose destructor puts the old value back. The last test installs a shared position
// printer and takes it out by hand.
struct ColourGuard
{
  bool saved = TermAttribute::colourEnabled;
  ~ColourGuard() { TermAttribute::colourEnabled = saved; }
};
}

TEST(Diagnostics, PrefixesWithoutColour)
{
  ColourGuard guard;
  TermAttribute::colourEnabled = false;
  std::ostringstream s;
  s << warningPrefix << "x " << quoted("name") << ' ' << advisoryPrefix;
  EXPECT_EQ(s.str(), "Warning: x name Advisory: ");
}

TEST(Diagnostics, PrefixesWithColour)
{
  ColourGuard guard;
  TermAttribute::colourEnabled = true;
  std::ostringstream s;
  s << warningPrefix << quoted(7) << advisoryPrefix;
  EXPECT_EQ(s.str(), "\033[31mWarning: \033[0m\033[35m7\033[0m\033[32mAdvisory: \033[0m");
}

TEST(Diagnostics, EscapeSequencesTable)
{
  ColourGuard guard;
  TermAttribute::colourEnabled = true;
  EXPECT_STREQ(TermAttribute::escapeSequence(TermAttribute::UNDERLINE), "\033[4m");
  EXPECT_STREQ(TermAttribute::escapeSequence(TermAttribute::REVERSE), "\033[7m");
  EXPECT_STREQ(TermAttribute::escapeSequence(TermAttribute::WHITE), "\033[37m");
  EXPECT_STREQ(TermAttribute::escapeSequence(TermAttribute::BG_WHITE), "\033[47m");
  TermAttribute::colourEnabled = false;
  // With colour off, an attribute object gives an empty string instead of its sequence.
  EXPECT_STREQ(TermAttribute(TermAttribute::RED).escapeSequence(), "");
}

TEST(Diagnostics, PlainPositionsAndInstalledPrinter)
{
  std::ostringstream s;
  s << LineNumber(LineNumber::COMMAND_LINE) << '|' << LineNumber(-2) << '|' << LineNumber() << '|'
    << LineNumber(12);
  EXPECT_EQ(s.str(), "<command line>|<metalevel>|<automatic>|line 12");

  LineNumber::setPositionPrinter([](std::ostream& o, int n) { o << "pos" << n; });
  std::ostringstream t;
  t << LineNumber(5);
  // The printer is removed before the check, so it cannot affect later tests; t already holds its
  // text.
  LineNumber::setPositionPrinter(nullptr);
  EXPECT_EQ(t.str(), "pos5");
}
