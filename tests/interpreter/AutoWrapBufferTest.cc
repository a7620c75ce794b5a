// Line wrapping: where breaks fall, what never breaks, and what takes no
// columns.
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "interpreter/AutoWrapBuffer.hh"

namespace
{
std::string
wrap(int width, const std::string& text)
{
  std::stringbuf target;
  AutoWrapBuffer buffer(&target, width);
  std::ostream stream(&buffer);
  stream << text << std::flush;
  return target.str();
}

struct WrapCase
{
  const char* what;
  int width;
  std::string input;
  std::string expected;
};
}

TEST(AutoWrapBuffer, BreakPoints)
{
  const WrapCase cases[] = {
    {"fits", 20, "aaaa bbbb\n", "aaaa bbbb\n"},
    {"breaks at the last blank that fits", 20, "aaaa bbbb cccc dddd eeee\n", "aaaa bbbb cccc dddd\n    eeee\n"},
    {"the continuation counts its indent", 20, "aaaa bbbb cccc dddd eeee ffff gggg hhhh\n",
     "aaaa bbbb cccc dddd\n    eeee ffff gggg\n    hhhh\n"},
    {"breaks after an opening bracket or comma", 20, "ffffffffffffff(aaa,bbb)\n",
     "ffffffffffffff(aaa,\n    bbb)\n"},
    {"a backquoted bracket is no break point", 20, "ffffffffffffffff`(ab)\n", "ffffffffffffffff`(ab)\n"},
    // The terminal wraps it; the columns go on from where it left off.
    {"a word longer than a continuation line stays whole", 20, "ab xxxxxxxxxxxxxxxxxxxxxxxx yy\n",
     "ab xxxxxxxxxxxxxxxxxxxxxxxx yy\n"},
    {"the last column is never used", 20, "aaaa bbbb cccc ddddd\n", "aaaa bbbb cccc\n    ddddd\n"},
    {"text held at a break point waits for the newline", 20, "aaaa bbbb", "aaaa"},
  };
  for (const WrapCase& c : cases)
    EXPECT_EQ(wrap(c.width, c.input), c.expected) << c.what;
}

TEST(AutoWrapBuffer, StringsNeverBreak)
{
  const WrapCase cases[] = {
    {"blanks in a string", 20, "aaaaaaaaaaaaaa \"b c d\"\n", "aaaaaaaaaaaaaa\n    \"b c d\"\n"},
    {"an escaped quote does not end the string", 20, "aaaaaaaaaaaaaa \"\\\" c d\"\n",
     "aaaaaaaaaaaaaa\n    \"\\\" c d\"\n"},
    {"brackets and commas in a string", 20, "aaaaaaaaaaaaaa \"(,[{\"\n", "aaaaaaaaaaaaaa\n    \"(,[{\"\n"},
  };
  for (const WrapCase& c : cases)
    EXPECT_EQ(wrap(c.width, c.input), c.expected) << c.what;
}

TEST(AutoWrapBuffer, EscapeSequencesAndTabsTakeTheirColumns)
{
  const std::string red = "\033[31m";
  const std::string reset = "\033[0m";
  // 19 visible columns fit in 20 however many escape characters they carry.
  std::string coloured = red + "aaaa" + reset + " " + red + "bbbb" + reset + " cccc " + red + "dddd" + reset + "\n";
  EXPECT_EQ(wrap(20, coloured), coloured);
  // A tab moves to the next multiple of eight.
  EXPECT_EQ(wrap(20, "\taaaaaaaa bbbb\n"), "\taaaaaaaa\n    bbbb\n");
  EXPECT_EQ(wrap(20, "\taaaaaa bbbb\n"), "\taaaaaa bbbb\n");
}
