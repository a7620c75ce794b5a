// The token table: classification of texts, the name operations, number
// and string conversions, and the lexeme reader's tab warning.
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Token.hh"

namespace
{
std::string
nameOf(int code)
{
  return code == -1 ? std::string("<none>") : std::string(Token::name(code));
}

std::vector<std::string>
names(const Vector<int>& codes)
{
  std::vector<std::string> result;
  for (int c : codes)
    result.push_back(nameOf(c));
  return result;
}

// Tokens from words separated by single blanks.
Vector<Token>
tokens(const std::string& words)
{
  Vector<Token> result;
  std::istringstream in(words);
  std::string word;
  // Extraction skips runs of whitespace, so an empty text gives an empty vector and no token is
  // ever empty.
  while (in >> word)
    {
      Token t;
      t.tokenize(Token::encode(word.c_str()), 1);
      result.append(t);
    }
  return result;
}

std::string
plain(const Vector<Token>& ts)
{
  std::ostringstream s;
  // Both ends of the range are inclusive, hence length() - 1. With false as the last argument the
  // tokens are separated by single blanks, whatever they are.
  Token::printTokens(s, ts, 0, ts.length() - 1, false);
  return s.str();
}

Rope
rope(const std::string& s)
{
  // The size is passed explicitly because the bytes may include zero, as in the round trip of all
  // 256 byte values.
  return Rope(s.data(), s.size());
}

std::string
text(const Rope& r)
{
  // copy() writes straight into the string's buffer, so the string must have its full length
  // beforehand.
  std::string s(r.length(), '\0');
  r.copy(s.data());
  return s;
}

// Interned while this file's static objects are constructed, as the
// interpreter's static objects do.
const int codeInternedAtStartUp = Token::encode("interned-at-start-up");

// Captures what is written to the error stream while it lives.
struct ErrorCapture
{
  // Must stay declared before saved: members are initialised in order of declaration, and saved's
  // initialiser already uses this stream's buffer.
  std::ostringstream captured;
  // rdbuf() installs the new buffer and returns the old one, so this one initialiser both
  // redirects the stream and remembers what to restore.
  std::streambuf* saved = std::cerr.rdbuf(captured.rdbuf());
  // The body runs before the members are destroyed, so std::cerr is never left pointing at a dead
  // buffer.
  ~ErrorCapture() { std::cerr.rdbuf(saved); }
};
}

TEST(Token, ClassificationOfTexts)
{
  struct Case
  {
    const char* text;
    // Where several forms would fit, one wins: 'X:Nat is a QUOTED_IDENTIFIER in spite of its
    // colon, and X:f^2 is an ITERATION.
    int special;
    // A second classification, independent of the first. 1.5 and 1e5 are both FLOAT_LITERAL, but
    // 1.5 contains a period and is AUX_CONSTANT, while 1e5 is AUX_SORT.
    int aux;
  } cases[] = {
    {"", Token::NONE, Token::AUX_NONE},
    // Integers, by the whole text.
    {"42", Token::NONZERO_NAT, Token::AUX_SORT},
    {"007", Token::NONZERO_NAT, Token::AUX_SORT},
    {"-7", Token::NEGATIVE_INT, Token::AUX_SORT},
    {"0", Token::ZERO, Token::AUX_SORT},
    {"000", Token::ZERO, Token::AUX_SORT},
    {"-0", Token::ZERO, Token::AUX_SORT},
    {"+5", Token::NONE, Token::AUX_SORT},
    {"1 2", Token::NONE, Token::AUX_SORT},  // blanks are not skipped
    {" 5", Token::NONE, Token::AUX_SORT},
    {"-", Token::NONE, Token::AUX_SORT},
    // Quotes.
    {"'foo", Token::QUOTED_IDENTIFIER, Token::AUX_SORT},
    {"'", Token::QUOTED_IDENTIFIER, Token::AUX_SORT},
    {"'X:Nat", Token::QUOTED_IDENTIFIER, Token::AUX_VARIABLE},
    {"\"abc\"", Token::STRING_LITERAL, Token::AUX_SORT},
    {"\"a\\\"b\"", Token::STRING_LITERAL, Token::AUX_SORT},
    {"\"a\\\\\"", Token::STRING_LITERAL, Token::AUX_SORT},
    {"\"abc\"d", Token::NONE, Token::AUX_SORT},
    {"\"abc", Token::NONE, Token::AUX_SORT},
    {"\"", Token::NONE, Token::AUX_SORT},
    // Iterations.
    {"f^2", Token::ITERATION, Token::AUX_SORT},
    {"f^10", Token::ITERATION, Token::AUX_SORT},
    {"f^0", Token::NONE, Token::AUX_SORT},
    {"f^02", Token::NONE, Token::AUX_SORT},
    {"f^", Token::NONE, Token::AUX_SORT},
    {"^2", Token::NONE, Token::AUX_SORT},
    {"X:f^2", Token::ITERATION, Token::AUX_VARIABLE},  // tested before colons
    // Colons and periods.
    {"X:Nat", Token::CONTAINS_COLON, Token::AUX_VARIABLE},
    {"X:", Token::ENDS_IN_COLON, Token::AUX_NONE},
    {":X", Token::NONE, Token::AUX_NONE},
    {"a:b:", Token::ENDS_IN_COLON, Token::AUX_NONE},
    {"a::b", Token::CONTAINS_COLON, Token::AUX_VARIABLE},
    {"0.Nat", Token::NONE, Token::AUX_CONSTANT},
    {"a.b.C", Token::NONE, Token::AUX_CONSTANT},
    {"X:`[Nat`,Int`]", Token::CONTAINS_COLON, Token::AUX_VARIABLE},
    {"c.List`{Nat`}", Token::NONE, Token::AUX_CONSTANT},
    {"X:Y.", Token::CONTAINS_COLON, Token::AUX_NONE},
    // Floats and rationals.
    {"1.5", Token::FLOAT_LITERAL, Token::AUX_CONSTANT},
    {"1e5", Token::FLOAT_LITERAL, Token::AUX_SORT},
    {"-Infinity", Token::FLOAT_LITERAL, Token::AUX_SORT},
    {"1/2", Token::RATIONAL, Token::AUX_SORT},
    {"-3/4", Token::RATIONAL, Token::AUX_SORT},
    {"0/5", Token::RATIONAL, Token::AUX_SORT},
    {"01/2", Token::NONE, Token::AUX_SORT},
    {"-0/5", Token::NONE, Token::AUX_SORT},
    {"2/0", Token::NONE, Token::AUX_SORT},
    {"1/02", Token::NONE, Token::AUX_SORT},
    {"1/2/3", Token::NONE, Token::AUX_SORT},
    // Parameterised sorts and kinds.
    {"List`{Nat`}", Token::NONE, Token::AUX_PARAMETERIZED_SORT},
    {"List`{Nat`}Sub", Token::NONE, Token::AUX_PARAMETERIZED_SORT},
    {"Map`{List`{Nat`}`,Bool`}", Token::NONE, Token::AUX_PARAMETERIZED_SORT},
    {"List`{`}", Token::NONE, Token::AUX_NONE},
    {"`{Nat`}", Token::NONE, Token::AUX_NONE},
    {"List`{Nat", Token::NONE, Token::AUX_NONE},
    {"List`{Nat`,`}", Token::NONE, Token::AUX_NONE},
    {"Nat`,Int", Token::NONE, Token::AUX_NONE},
    {"f`(x`)", Token::NONE, Token::AUX_SORT},
    {"`[Nat`]", Token::NONE, Token::AUX_KIND},
    {"`[Nat`,Int`]", Token::NONE, Token::AUX_KIND},
    {"`[Nat`,List`{Nat`}`]", Token::NONE, Token::AUX_KIND},
    {"`[Nat`]x", Token::NONE, Token::AUX_NONE},
    {"`[`]", Token::NONE, Token::AUX_NONE},
    {"`[Nat", Token::NONE, Token::AUX_NONE},
    {"`[Nat`,`]", Token::NONE, Token::AUX_NONE},
    {"`[X.Nat`]", Token::NONE, Token::AUX_NONE},
  };
  for (const Case& c : cases)
    {
      int code = Token::encode(c.text);
      EXPECT_STREQ(Token::name(code), c.text);
      EXPECT_EQ(Token::specialProperty(code), c.special) << c.text;
      EXPECT_EQ(Token::auxProperty(code), c.aux) << c.text;
    }
}

TEST(Token, NamesInternedByStaticObjectsSurvive)
{
  // The order in which static objects of different source files are constructed is not fixed. A
  // table constructed after the start-up call would lose the entry, and the name, code or property
  // checked here would no longer match.
  EXPECT_STREQ(Token::name(codeInternedAtStartUp), "interned-at-start-up");
  EXPECT_EQ(Token::encode("interned-at-start-up"), codeInternedAtStartUp);
  EXPECT_EQ(Token::auxProperty(codeInternedAtStartUp), Token::AUX_SORT);
}

TEST(Token, InterningGivesDenseStableCodes)
{
  int a = Token::encode("interning-a");
  int b = Token::encode("interning-b");
  // Holds because both texts are new and nothing is interned between the two calls.
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(Token::encode("interning-a"), a);
  for (int i = 0; i < 3000; ++i)  // enough to grow the table
    Token::encode(("interning-" + std::to_string(i)).c_str());
  EXPECT_EQ(Token::encode("interning-b"), b);
  EXPECT_STREQ(Token::name(a), "interning-a");
  // The loop interned its 3000 texts one after the other, so the last code lies 2999 above the
  // first, even across the growth of the table.
  EXPECT_EQ(Token::encode("interning-2999"), Token::encode("interning-0") + 2999);
}

TEST(Token, DerivedNamesAndQualifiedSplits)
{
  int nat = Token::encode("Nat");
  EXPECT_EQ(nameOf(Token::prefixWithDot(nat)), ".Nat");
  EXPECT_EQ(nameOf(Token::prefixWithQuote(nat)), "'Nat");
  EXPECT_EQ(nameOf(Token::joinWithDollar(Token::encode("M"), nat)), "M$Nat");

  struct Case
  {
    const char* text;
    bool found;
    // The cut falls at the last colon or period: a.b.C gives a.b and C, and a:b.c gives a:b and c.
    // A separator in first place, as in :X, does not count.
    const char* prefix;
    const char* suffix;
  } cases[] = {
    {"X:Nat", true, "X", "Nat"},
    {"a.b.C", true, "a.b", "C"},
    {"X:", true, "X", "<none>"},
    {"a:b.c", true, "a:b", "c"},
    {"Nat", false, "", ""},
    {":X", false, "", ""},
  };
  for (const Case& c : cases)
    {
      int prefix = -2;
      int suffix = -2;
      ASSERT_EQ(Token::split(Token::encode(c.text), prefix, suffix), c.found) << c.text;
      if (c.found)
        {
          EXPECT_EQ(nameOf(prefix), c.prefix);
          EXPECT_EQ(nameOf(suffix), c.suffix);
        }
    }
}

TEST(Token, ParameterizedSortsAndKinds)
{
  Vector<int> codes;
  // An entry left from before shows whether the function replaces the contents of the vector or
  // merely appends to them.
  codes.append(Token::encode("stale"));
  Token::tokenizeParameterizedSort(Token::encode("List`{Nat`,Bool`}"), codes);
  EXPECT_EQ(names(codes), (std::vector<std::string>{"List", "{", "Nat", ",", "Bool", "}"}));
  // The pieces end at the closing brace, so Sub does not appear, and the backquotes are gone from
  // the brackets and commas.
  Token::tokenizeParameterizedSort(Token::encode("List`{Nat`}Sub"), codes);
  EXPECT_EQ(names(codes), (std::vector<std::string>{"List", "{", "Nat", "}"}));

  struct Case
  {
    const char* text;
    const char* base;
    // Only commas outside nested braces separate parameters: Map`{List`{Nat`}`,Bool`} has two, and
    // the first keeps its own braces and backquotes.
    std::vector<std::string> parameters;
  } cases[] = {
    {"List`{Nat`}", "List", {"Nat"}},
    {"Map`{List`{Nat`}`,Bool`}", "Map", {"List`{Nat`}", "Bool"}},
    {"A`{B`{C`,D`}`}", "A", {"B`{C`,D`}"}},
  };
  for (const Case& c : cases)
    {
      int base = -1;
      Vector<int> parameters;
      parameters.append(Token::encode("stale"));
      int code = Token::encode(c.text);
      Token::splitParameterizedSort(code, base, parameters);
      EXPECT_EQ(nameOf(base), c.base);
      EXPECT_EQ(names(parameters), c.parameters);
      // Equal texts have equal codes, so comparing codes is enough to show that joining rebuilds
      // the exact name.
      EXPECT_EQ(Token::joinParameterizedSort(base, parameters), code);
    }

  Vector<int> sorts;
  ASSERT_TRUE(Token::splitKind(Token::encode("`[Nat`,List`{Nat`,Int`}`,Bool`]"), sorts));
  EXPECT_EQ(names(sorts), (std::vector<std::string>{"Nat", "List`{Nat`,Int`}", "Bool"}));
  // sorts still holds three entries from the call above, so getting just Nat also shows that they
  // were discarded.
  ASSERT_TRUE(Token::splitKind(Token::encode("`[Nat`]"), sorts));
  EXPECT_EQ(names(sorts), (std::vector<std::string>{"Nat"}));
  for (const char* notKind : {"`[Nat`]x", "Nat", "`[`]", "X:`[Nat`]"})
    {
      EXPECT_FALSE(Token::splitKind(Token::encode(notKind), sorts)) << notKind;
      // A refusal empties the vector too; on the first pass it still holds Nat from the last
      // success.
      EXPECT_TRUE(sorts.empty());
    }
}

TEST(Token, IterationsAndRationals)
{
  int base = -1;
  mpz_class exponent;
  ASSERT_TRUE(Token::splitIteration(Token::encode("f^3"), base, exponent));
  EXPECT_EQ(nameOf(base), "f");
  EXPECT_EQ(exponent, 3);
  // The exponent has 30 digits, more than 64 bits can hold, which is why it is returned as an
  // mpz_class.
  ASSERT_TRUE(Token::splitIteration(Token::encode("_+_^123456789012345678901234567890"), base, exponent));
  EXPECT_EQ(nameOf(base), "_+_");
  EXPECT_EQ(exponent, mpz_class("123456789012345678901234567890"));
  // The exponent must be positive and without leading zeros, and a leading quote makes the text a
  // quoted identifier instead.
  for (const char* notIteration : {"f^0", "f^02", "f", "'f^2"})
    EXPECT_FALSE(Token::splitIteration(Token::encode(notIteration), base, exponent)) << notIteration;

  mpz_class numerator;
  mpz_class denominator;
  Token::splitRational(Token::encode("-3/4"), numerator, denominator);
  EXPECT_EQ(numerator, -3);
  EXPECT_EQ(denominator, 4);
  Token::splitRational(Token::encode("0/98765432109876543210"), numerator, denominator);
  EXPECT_EQ(numerator, 0);
  EXPECT_EQ(denominator, mpz_class("98765432109876543210"));
}

TEST(Token, IntegerReadingRefusesValuesBeyondInt)
{
  struct Case
  {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
    {"42", true, 42},
    {"-17", true, -17},
    {"2147483647", true, INT_MAX},
    {"-2147483648", true, INT_MIN},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"4294967297", false, 0},  // would truncate to 1
    {"99999999999999999999", false, 0},
    {"12x", false, 0},
    {"", false, 0},
    {"x", false, 0},
  };
  for (const Case& c : cases)
    {
      Token t;
      t.tokenize(Token::encode(c.text), 1);
      // A refused text must leave the argument untouched, so those rows expect this 12345 and the
      // 0 in their value column is not used.
      int value = 12345;
      EXPECT_EQ(t.getInt(value), c.ok) << c.text;
      EXPECT_EQ(value, c.ok ? c.value : 12345) << c.text;
    }
}

TEST(Token, NumberCodes)
{
  EXPECT_EQ(Token::codeToInt64(Token::encode("-9223372036854775808")), INT64_MIN);
  // One above INT64_MAX gives 0, just as text that is no number does, so a caller cannot tell a
  // failure from a real zero by the result.
  EXPECT_EQ(Token::codeToInt64(Token::encode("9223372036854775808")), 0);
  EXPECT_EQ(Token::codeToInt64(Token::encode("12y")), 0);

  int minusOne = Token::int64ToCode(-1);
  EXPECT_EQ(nameOf(minusOne), "-1");
  // A code made from a number must carry the same properties as one made from the equivalent text.
  EXPECT_EQ(Token::specialProperty(minusOne), Token::NEGATIVE_INT);
  EXPECT_EQ(Token::auxProperty(minusOne), Token::AUX_SORT);
  int big = Token::int64ToCode(INT64_MAX);
  EXPECT_EQ(nameOf(big), "9223372036854775807");
  EXPECT_EQ(Token::specialProperty(big), Token::NONZERO_NAT);
  EXPECT_EQ(Token::specialProperty(Token::int64ToCode(0)), Token::ZERO);

  EXPECT_EQ(Token::doubleToCode(1.0), Token::encode("1.0"));
  int tenth = Token::doubleToCode(0.1);
  // Seventeen significant digits are enough to tell any two doubles apart, which lets the next
  // line demand exact equality.
  EXPECT_EQ(nameOf(tenth), "1.0000000000000001e-1");
  EXPECT_EQ(Token::codeToDouble(tenth), 0.1);
  EXPECT_EQ(Token::auxProperty(Token::doubleToCode(2.5)), Token::AUX_CONSTANT);
  // Made from a double, NaN is a float literal.
  int nan = Token::doubleToCode(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(nameOf(nan), "NaN");
  EXPECT_EQ(Token::specialProperty(nan), Token::FLOAT_LITERAL);
  EXPECT_EQ(Token::codeToDouble(nan), 0.0);  // NaN is not float text
  EXPECT_EQ(Token::codeToDouble(Token::encode("-Infinity")), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(Token::codeToDouble(Token::encode("abc")), 0.0);
}

TEST(Token, RopesOfNames)
{
  // The backquotes go from the name of a parameterised sort but stay in f`(x`), which is
  // classified as AUX_SORT.
  EXPECT_EQ(text(Token::codeToRope(Token::encode("Map`{List`{Nat`}`,Bool`}"))), "Map{List{Nat},Bool}");
  EXPECT_EQ(text(Token::codeToRope(Token::encode("f`(x`)"))), "f`(x`)");
  EXPECT_EQ(Token::ropeToCode(Rope("rope-name")), Token::encode("rope-name"));
}

TEST(Token, StringLiteralsRoundTripEveryByte)
{
  std::string bytes;
  for (int b = 0; b < 256; ++b)
    bytes += static_cast<char>(b);
  // Were byte 1 written as the short escape \1, the 7 after it would be read as part of it, giving
  // \17, which is byte 15. Three octal digits keep them apart.
  bytes += "1\0017";  // an octal escape followed by digits
  std::string literal;
  Token::ropeToString(rope(bytes), literal);
  // c_str() text ends at the first zero byte, so the trip succeeds only if byte 0 has been written
  // as an escape.
  int code = Token::encode(literal.c_str());
  EXPECT_EQ(Token::specialProperty(code), Token::STRING_LITERAL);
  EXPECT_EQ(text(Token::stringToRope(code)), bytes);

  // Byte 0x7f has no letter escape and comes out in octal: 0x7f is 127, or 177 in base 8.
  Token::ropeToString(rope("a\t\"b\\\x7f\n"), literal);
  EXPECT_EQ(literal, "\"a\\t\\\"b\\\\\\177\\n\"");

  struct Case
  {
    const char* literal;
    // An octal escape takes up to three octal digits, so \18 is byte 1 followed by the character
    // 8, and \777 is 511, which leaves 255. Reading stops at the closing quote, or at the end of
    // the text if there is none.
    std::string bytes;
  } cases[] = {
    {"\"\\a\\b\\f\\n\\r\\t\\v\"", "\a\b\f\n\r\t\v"},
    {"\"\\101\\7\\18\"", std::string("A\a\001") + "8"},
    {"\"\\777\"", "\xff"},  // octal values wrap at 256
    {"\"\\q\\\"\\\\\"", "q\"\\"},
    {"\"ab\"cd", "ab"},
    {"\"open", "open"},
    {"\"\"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(Token::stringToRope(Token::encode(c.literal))), c.bytes) << c.literal;
}

TEST(Token, MixfixNamePieces)
{
  struct Case
  {
    const char* name;
    // A backquoted bracket or comma becomes a piece without its backquote, and a string inside the
    // name stays whole. The list is empty when there is nothing to split.
    std::vector<std::string> pieces;
    // Counts just the underscores that stand for themselves: _"a_b"_ has 2, since the one inside
    // the string is not a separate piece.
    int nrUnderscores;
  } cases[] = {
    {"_+_", {"_", "+", "_"}, 2},
    {"if_then_else_fi", {"if", "_", "then", "_", "else", "_", "fi"}, 3},
    {"_`[_`]", {"_", "[", "_", "]"}, 2},
    {"f`(_`,_`)", {"f", "(", "_", ",", "_", ")"}, 2},
    {"_\"a_b\"_", {"_", "\"a_b\"", "_"}, 2},
    {"_\"a\\\"_\"_", {"_", "\"a\\\"_\"", "_"}, 2},
    {"X:_", {"X:", "_"}, 1},
    {"f", {}, 0},
    {"f(x)", {}, 0},
    {"a\"b", {}, 0},        // one piece, the name itself
    {"\"a_b\"", {}, 0},     // a string literal is not split
    {"'_", {}, 0},
    {"12_3", {"12", "_", "3"}, 1},
  };
  for (const Case& c : cases)
    {
      Vector<int> parts;
      EXPECT_EQ(Token::splitMixfixName(Token::encode(c.name), parts), c.nrUnderscores) << c.name;
      EXPECT_EQ(names(parts), c.pieces) << c.name;
    }
}

TEST(Token, EscapedNamesFromTextAndTokens)
{
  struct TextCase
  {
    // A blank becomes a backquote only where two pieces would otherwise run together: a b gives
    // a`b, but _ + _ gives _+_. A tab counts as a blank outside a string and is refused inside
    // one, as are an unclosed string, control characters and bytes above 127.
    std::string text;
    const char* name;  // null for -1
  } textCases[] = {
    {"f ( x )", "f`(x`)"},
    {"a b", "a`b"},
    {"a\tb", "a`b"},
    {"a`b", "a`b"},
    {"a,b", "a`,b"},
    {"_ + _", "_+_"},
    {"  a  ", "a"},
    {"a \"b c\"", "a`\"b c\""},
    {"\"x\\\" y\"", "\"x\\\" y\""},
    {"", ""},
    {"\"open", nullptr},
    {"a\x01", nullptr},
    {"\"a\tb\"", nullptr},
    {"caf\xc3\xa9", nullptr},
  };
  for (const TextCase& c : textCases)
    {
      int code = Token::ropeToEscapedNameCode(rope(c.text));
      // The null is replaced first because comparing a std::string with a null pointer is
      // undefined.
      EXPECT_EQ(nameOf(code), c.name == nullptr ? "<none>" : c.name) << c.text;
    }

  struct TokenCase
  {
    const char* words;
    // A token that already starts with a backquote gets no second one, and no tokens at all give
    // the empty name, not -1.
    const char* name;
  } tokenCases[] = {
    {"f", "f"},
    {"(", "`("},
    {"f ( x )", "f`(x`)"},
    {"a b", "a`b"},
    {"_ + _", "_+_"},
    {"a `b", "a`b"},
    {"a _b", "a_b"},
    {"", ""},
  };
  for (const TokenCase& c : tokenCases)
    EXPECT_EQ(nameOf(Token::tokensToEscapedNameCode(tokens(c.words))), c.name) << c.words;
}

TEST(Token, PeelingAndPrintingTokenSequences)
{
  struct Case
  {
    const char* before;
    // One call removes one pair, and only if it encloses everything: in ( a ) ( b ) the first
    // parenthesis closes before the end. An empty pair is kept.
    const char* after;
  } cases[] = {
    {"( a b )", "a b"},
    {"( ( a ) )", "( a )"},
    {"( a ) ( b )", "( a ) ( b )"},
    {"( a b", "( a b"},
    {"( )", "( )"},
    {"( a ) )", "( a ) )"},
    {"a ( b )", "a ( b )"},
  };
  for (const Case& c : cases)
    {
      Vector<Token> ts = tokens(c.before);
      Token::peelParentheses(ts);
      EXPECT_EQ(plain(ts), c.after) << c.before;
    }

  Vector<Token> ts = tokens("f ( a , b ) [ x ] { y }");
  std::ostringstream fancy;
  fancy << ts;
  // Streaming a vector leaves out the blank after an opening bracket and before a closing bracket
  // or comma.
  EXPECT_EQ(fancy.str(), "f (a, b) [x] {y}");
  std::ostringstream range;
  Token::printTokens(range, ts, 2, 4, true);
  EXPECT_EQ(range.str(), "a, b");
  EXPECT_EQ(plain(ts), "f ( a , b ) [ x ] { y }");
  std::ostringstream one;
  one << ts[0];
  EXPECT_EQ(one.str(), "f");
}

TEST(Token, LexemesDropContinuationsAndReplaceTabs)
{
  struct Case
  {
    const char* raw;
    int line;
    const char* text;
    int lineAfter;
    const char* warnings;
  } cases[] = {
    {"plain", 5, "plain", 5, ""},
    {"\"a\tb\"", 5, "\"a b\"", 5, "Warning: line 5: tab character in string literal - replacing it with space\n"},
    {"\"a\\\nb\tc\"", 10, "\"ab c\"", 11,
     "Warning: line 11: tab character in string literal - replacing it with space\n"},
    {"\"\t\\\n\\\n\t\"", 1, "\"  \"", 3,
     "Warning: line 1: tab character in string literal - replacing it with space\n"
     "Warning: line 3: tab character in string literal - replacing it with space\n"},
    {"a\\b", 2, "a\\b", 2, ""},
  };
  for (const Case& c : cases)
    {
      // A fresh capture for each case keeps the warnings of one row out of the next, and it must
      // exist before tokenize() runs.
      ErrorCapture capture;
      Token t;
      // tokenize() updates the line through its argument, so it needs a variable that can be
      // changed; the token itself keeps the line on which it began.
      int line = c.line;
      t.tokenize(c.raw, line);
      EXPECT_STREQ(Token::name(t.getCode()), c.text);
      EXPECT_EQ(t.getLineNumber(), c.line);
      EXPECT_EQ(line, c.lineAfter);
      EXPECT_EQ(capture.captured.str(), c.warnings);
    }

  Token t;
  t.tokenize(Token::encode("abc"), 7);
  // The shortened text is a token of its own, interned under its own code, with the line number
  // carried over.
  Token shorter = t.dropLastCharacter();
  EXPECT_STREQ(Token::name(shorter.getCode()), "ab");
  EXPECT_EQ(shorter.getLineNumber(), 7);
}
