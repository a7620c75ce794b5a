// Line wrapping: where breaks fall, what never breaks, and what takes no
// columns.
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "interpreter/AutoWrapBuffer.hh"

namespace
{
// Whole strings go through xsputn, single characters through overflow; the
// two must agree, however the text is cut into pieces.
std::string
wrap(int width, const std::string& text)
{
  std::stringbuf target;
  AutoWrapBuffer buffer(&target, width);
  std::ostream stream(&buffer);
  stream << text << std::flush;
  return target.str();
}

std::string
wrapInPieces(int width, const std::string& text, std::string::size_type pieceLength)
{
  std::stringbuf target;
  AutoWrapBuffer buffer(&target, width);
  std::ostream stream(&buffer);
  for (std::string::size_type i = 0; i < text.size(); i += pieceLength)
    {
      if (pieceLength == 1)
        stream.put(text[i]);
      else
        stream << text.substr(i, pieceLength);
    }
  stream << std::flush;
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
    {
      EXPECT_EQ(wrap(c.width, c.input), c.expected) << c.what;
      for (std::string::size_type piece : {1, 2, 3, 7})
        EXPECT_EQ(wrapInPieces(c.width, c.input, piece), c.expected) << c.what << ", in pieces of " << piece;
    }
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
    {
      EXPECT_EQ(wrap(c.width, c.input), c.expected) << c.what;
      for (std::string::size_type piece : {1, 2, 3, 7})
        EXPECT_EQ(wrapInPieces(c.width, c.input, piece), c.expected) << c.what << ", in pieces of " << piece;
    }
}

TEST(AutoWrapBuffer, EscapeSequencesAndTabsTakeTheirColumns)
{
  const std::string red = "\033[31m";
  const std::string reset = "\033[0m";
  // 19 visible columns fit in 20 however many escape characters they carry.
  std::string coloured = red + "aaaa" + reset + " " + red + "bbbb" + reset + " cccc " + red + "dddd" + reset + "\n";
  EXPECT_EQ(wrap(20, coloured), coloured);
  for (std::string::size_type piece : {1, 2, 5})
    EXPECT_EQ(wrapInPieces(20, coloured, piece), coloured) << "in pieces of " << piece;
  // A tab moves to the next multiple of eight.
  EXPECT_EQ(wrap(20, "\taaaaaaaa bbbb\n"), "\taaaaaaaa\n    bbbb\n");
  EXPECT_EQ(wrap(20, "\taaaaaa bbbb\n"), "\taaaaaa bbbb\n");
}

TEST(AutoWrapBuffer, LongTextInOneString)
{
  // Far more than is collected before being handed on, with break points
  // all along: one string and one character at a time agree.
  std::string text;
  for (int i = 0; i < 2000; ++i)
    text += (i % 3 == 0) ? "f(\"a b\", c) " : "\033[32mgg\033[0m hhh,";
  text += '\n';
  EXPECT_EQ(wrap(40, text), wrapInPieces(40, text, 1));
  EXPECT_EQ(wrap(40, text), wrapInPieces(40, text, 13));
}

TEST(AutoWrapBuffer, RunsAgreeWithOneCharacterAtATime)
{
  // Names taken whole, chains of break points, held text far longer than
  // what is collected before being handed on (a wide line, or escape
  // sequences that take no columns), at the margin and past it.
  std::string chain;
  for (int i = 0; i < 700; ++i)
    chain += "s(";
  chain += "z" + std::string(700, ')') + "\n";
  std::string escapes = "aaaa (";
  for (int i = 0; i < 400; ++i)
    escapes += "\033[31m\033[0m";
  escapes += "bbbb cccc\n";
  std::string mixed;
  unsigned seed = 1;
  const char pieces[][8] = {"abc", "defghij", "(", ", ", " ", "\"x y\"", "\t", "`(", "\\\"", "[", "{", ")", "\n"};
  for (int i = 0; i < 3000; ++i)
    {
      seed = seed * 1103515245 + 12345;
      mixed += pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
    }
  mixed += '\n';
  for (const std::string* text : {&chain, &escapes, &mixed})
    {
      for (int width : {0, 5, 20, 80, 2000})
        {
          std::string whole = wrap(width, *text);
          for (std::string::size_type piece : {1, 7, 1500})
            EXPECT_EQ(wrapInPieces(width, *text, piece), whole) << "width " << width << ", in pieces of " << piece;
        }
    }
  EXPECT_EQ(wrap(20, "s(s(s(s(s(s(s(s(s(s(z))))))))))\n"), "s(s(s(s(s(s(s(s(s(\n    s(z))))))))))\n");
  EXPECT_EQ(wrap(2000, "aa " + std::string(1500, 'b') + "\n"), "aa " + std::string(1500, 'b') + "\n");
}
