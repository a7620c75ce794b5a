// Integer and double texts: exact outputs, boundaries, and agreement of the
// exact decimal expansion with the C library's correctly rounded printing.
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "foundation/NumberText.hh"

namespace
{
// Copying the bytes gives access to every bit pattern, subnormals and NaNs included, without
// breaking the aliasing rules.
double
fromBits(uint64_t bits)
{
  double d;
  std::memcpy(&d, &bits, sizeof(d));
  return d;
}

uint64_t
toBits(double d)
{
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof(bits));
  return bits;
}

// The value is 0.text times ten to the power position, so 8.5 to one digit is "8" with position 1,
// and 0.05 has position -1. The sign is -1, 0 or 1, with 0 for both zeros.
struct Digits
{
  std::string text;
  int position = 0;
  int sign = 0;
};

Digits
decimalDigits(int nrDigits, double value)
{
  // The buffer has exactly the promised size and is filled with 'x', so a missing terminator would
  // leave stray letters in the text.
  std::string buffer(decimalDigitsBufferSize(nrDigits), 'x');
  Digits d;
  EXPECT_TRUE(doubleToDecimalDigits(nrDigits, buffer.data(), buffer.size(), d.position, d.sign, value));
  d.text = buffer.c_str();
  return d;
}

// The C library's %e output is exact and rounds ties to even; turn it into
// digits and a position in the same form.
Digits
referenceDigits(int nrDigits, double value)
{
  // The largest request is 800 digits, which leaves room for the point, the exponent and the
  // terminator.
  char text[1000];
  // The precision of %e counts the digits after the point, hence one less than nrDigits. The value
  // must be finite, since "inf" and "nan" have no 'e' to stop the loop below.
  std::snprintf(text, sizeof(text), "%.*e", nrDigits - 1, std::fabs(value));
  Digits d;
  for (const char* p = text; *p != 'e'; ++p)
    if (*p != '.')
      d.text += *p;
  // %e puts one digit before the point while Digits puts none there, so the position is one above
  // the exponent.
  d.position = std::atoi(std::strchr(text, 'e') + 1) + 1;
  d.sign = value < 0 ? -1 : 1;
  return d;
}
}

TEST(NumberText, ParseInt64)
{
  struct Case
  {
    const char* text;
    int base;
    int64_t value;
    bool error;
  } cases[] = {
    {"0", 10, 0, false},
    {"-0", 10, 0, false},
    {"+17", 10, 17, false},
    {"9223372036854775807", 10, INT64_MAX, false},
    {"-9223372036854775808", 10, INT64_MIN, false},
    {"9223372036854775808", 10, 0, true},
    {"-9223372036854775809", 10, 0, true},
    {"-92233720368547758080", 10, 0, true},
    {"ff", 16, 255, false},
    {"FF", 16, 255, false},
    {"-8000000000000000", 16, INT64_MIN, false},
    {"z", 36, 35, false},
    {"102", 2, 0, true},
    {"12x", 10, 0, true},
    {"", 10, 0, true},
    {"-", 10, 0, true},
    {" 1", 10, 0, true},
  };
  for (const Case& c : cases)
    {
      bool error = false;
      int64_t value = parseInt64(c.text, error, c.base);
      EXPECT_EQ(error, c.error) << c.text;
      // The value is compared only after success; the zeros in the error rows are fillers.
      if (!c.error)
        {
          EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(NumberText, FormatInt64)
{
  // INT64_MIN in base 2 is the longest possible text, with a sign and 64 digits.
  struct Case
  {
    int64_t value;
    int base;
    const char* text;
  } cases[] = {
    {0, 10, "0"},
    {-255, 16, "-ff"},
    {35, 36, "z"},
    {INT64_MAX, 10, "9223372036854775807"},
    {INT64_MIN, 10, "-9223372036854775808"},
    {INT64_MIN, 2, "-1000000000000000000000000000000000000000000000000000000000000000"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(formatInt64(c.value, c.base), c.text);
}

TEST(NumberText, IsFloatText)
{
  // A point or an exponent is required, so "15" is refused while "15e0" passes. Digits on one side
  // of the point are enough, but the whole text must match, trailing blanks included.
  const char* accepted[] = {"1.", ".5", "1.5", "1e5", "15e0", "1.e5", "-2.5E-3", "+0.0", "Infinity", "-Infinity", "+Infinity"};
  const char* rejected[] = {"", "15", "-", ".", "NaN", "e5", "1e", "1e+", "1.5x", "1.5 ", "infinity", "Infinityx",
                            "1..5", "\xd9\xa1.5"};
  for (const char* text : accepted)
    EXPECT_TRUE(isFloatText(text)) << text;
  for (const char* text : rejected)
    EXPECT_FALSE(isFloatText(text)) << text;
}

TEST(NumberText, FormatDouble)
{
  // Finite values are rounded to 17 significant digits, which is enough to identify a double.
  // Trailing zeros are dropped down to one digit after the point, and a zero exponent is left out.
  // That is why 0.1 shows its rounding error and -0.0 loses its sign.
  struct Case
  {
    double value;
    const char* text;
  } cases[] = {
    {1.0, "1.0"},
    {10.0, "1.0e+1"},
    {0.5, "5.0e-1"},
    {0.1, "1.0000000000000001e-1"},
    {123.456, "1.23456e+2"},
    {-2.5, "-2.5"},
    {1e-07, "9.9999999999999995e-8"},
    {1e21, "1.0e+21"},
    {fromBits(1), "4.9406564584124654e-324"},
    {DBL_MAX, "1.7976931348623157e+308"},
    {DBL_MIN, "2.2250738585072014e-308"},
    {0.0, "0.0"},
    {-0.0, "0.0"},
    {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    {std::numeric_limits<double>::infinity(), "Infinity"},
    {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(formatDouble(c.value), c.text);
}

TEST(NumberText, DecimalDigitsFixedCases)
{
  // A digit count of 0 asks for the exact expansion without trailing zeros, other counts pad with
  // zeros. The literal 9007199254740993.0 is 2^53 + 1, which rounds to 2^53, so the product is
  // exactly 2^63.
  struct Case
  {
    int nrDigits;
    double value;
    const char* text;
    int position;
    int sign;
  } cases[] = {
    {1, 9.5, "1", 2, 1},      // tie to even carries into a new digit
    {1, 8.5, "8", 1, 1},      // tie to even keeps the even digit
    {2, 0.125, "12", 0, 1},   // tie below the point, exact binary fraction
    {1, 0.25, "2", 0, 1},
    {1, 0.35, "3", 0, 1},     // 0.35 is slightly below 0.35 as a double
    {3, 999.9, "100", 4, 1},
    {0, 100.0, "1", 3, 1},
    {0, 0.375, "375", 0, 1},
    {0, -1.5, "15", 1, -1},
    {0, 0.05, "5000000000000000277555756156289135105907917022705078125", -1, 1},
    {3, 0.0, "000", 0, 0},
    {0, -0.0, "", 0, 0},
    {5, -std::numeric_limits<double>::infinity(), "Infinity", 0, -1},
    {1, std::numeric_limits<double>::quiet_NaN(), "NaN", 0, 1},
    {0, 9007199254740993.0 * 1024, "9223372036854775808", 19, 1},
    {25, 1e22, "1000000000000000000000000", 23, 1},
  };
  for (const Case& c : cases)
    {
      Digits d = decimalDigits(c.nrDigits, c.value);
      EXPECT_EQ(d.text, c.text) << c.value;
      EXPECT_EQ(d.position, c.position) << c.value;
      EXPECT_EQ(d.sign, c.sign) << c.value;
    }
}

TEST(NumberText, DecimalDigitsLongestExpansions)
{
  // The rows are the smallest and the largest subnormal and DBL_MAX. The 767 digits of the second,
  // plus a terminator, make up the 768 bytes reported for a digit count of 0.
  struct Case
  {
    uint64_t bits;
    std::size_t length;
    const char* head;
    const char* tail;
    int position;
  } cases[] = {
    {1, 751, "49406564584124654417", "3447265625", -323},
    {0x000fffffffffffff, 767, "22250738585072008890", "6552734375", -307},
    {0x7fefffffffffffff, 309, "17976931348623157081", "4124858368", 309},
  };
  for (const Case& c : cases)
    {
      Digits d = decimalDigits(0, fromBits(c.bits));
      // This must stop the test on failure, because the tail is cut at an offset computed from the
      // expected length.
      ASSERT_EQ(d.text.size(), c.length);
      EXPECT_EQ(d.text.substr(0, 20), c.head);
      EXPECT_EQ(d.text.substr(c.length - std::strlen(c.tail)), c.tail);
      EXPECT_EQ(d.position, c.position);
    }
}

TEST(NumberText, DecimalDigitsRefuseSmallBuffers)
{
  char buffer[8];
  std::memset(buffer, 'x', sizeof(buffer));
  int position = 99;
  int sign = 99;
  struct Case
  {
    int nrDigits;
    double value;
  } cases[] = {
    {8, 1.0},                                          // needs 9 bytes
    {0, 0.1},                                          // 55 digits
    {3, std::numeric_limits<double>::infinity()},     // "Infinity" needs 9
    {8, 0.0},
  };
  for (const Case& c : cases)
    {
      EXPECT_FALSE(doubleToDecimalDigits(c.nrDigits, buffer, sizeof(buffer), position, sign, c.value));
      EXPECT_EQ(buffer[0], '\0');
      // The buffer is not refilled between rows, so its last byte has to survive all the refusals.
      EXPECT_EQ(buffer[sizeof(buffer) - 1], 'x');
    }
  EXPECT_TRUE(doubleToDecimalDigits(7, buffer, sizeof(buffer), position, sign, 1.0));
  EXPECT_STREQ(buffer, "1000000");
  EXPECT_EQ(decimalDigitsBufferSize(0), 768u);
  // Three digits would fit in 4 bytes, but "Infinity" with its terminator sets a minimum of 9.
  EXPECT_EQ(decimalDigitsBufferSize(3), 9u);
  EXPECT_EQ(decimalDigitsBufferSize(20), 21u);
}

TEST(NumberText, DecimalDigitsAgreeWithCorrectRounding)
{
  std::mt19937_64 random(12345);
  std::uniform_int_distribution<int> counts(1, 40);
  for (int i = 0; i < 20000; ++i)
    {
      // Random bit patterns spread the values over the whole exponent range, which drawing from a
      // numeric interval would not do.
      double value = fromBits(random());
      // The reference cannot parse infinities or NaNs, and it has no sign 0 for zero.
      if (std::isnan(value) || std::isinf(value) || value == 0.0)
        continue;
      int nrDigits = counts(random);
      Digits d = decimalDigits(nrDigits, value);
      Digits expected = referenceDigits(nrDigits, value);
      ASSERT_EQ(d.text, expected.text) << nrDigits << " digits of " << toBits(value);
      ASSERT_EQ(d.position, expected.position) << toBits(value);
      ASSERT_EQ(d.sign, expected.sign);
    }
}

TEST(NumberText, DecimalDigitsExactFormAgreesWithLongPrinting)
{
  std::mt19937_64 random(777);
  for (int i = 0; i < 2000; ++i)
    {
      double value = fromBits(random());
      if (std::isnan(value) || std::isinf(value) || value == 0.0)
        continue;
      Digits d = decimalDigits(0, value);
      // No double has more than 767 significant digits, so 800 print the value exactly. The
      // padding zeros are then removed to match the exact form.
      Digits expected = referenceDigits(800, value);
      expected.text.erase(expected.text.find_last_not_of('0') + 1);
      ASSERT_EQ(d.text, expected.text) << toBits(value);
      ASSERT_EQ(d.position, expected.position) << toBits(value);
    }
}

TEST(NumberText, ParseDouble)
{
  struct Case
  {
    const char* text;
    double value;
    bool error;
  } cases[] = {
    {"1.5", 1.5, false},
    {"-2.5e-1", -0.25, false},
    {".5", 0.5, false},
    {"1.", 1.0, false},
    {"Infinity", HUGE_VAL, false},
    {"+Infinity", HUGE_VAL, false},
    {"-Infinity", -HUGE_VAL, false},
    {"1e400", HUGE_VAL, false},
    {"4.9406564584124654e-324", fromBits(1), false},
    {"NaN", 0.0, true},
    {"15", 0.0, true},
    {"1,5", 0.0, true},
  };
  for (const Case& c : cases)
    {
      // The flag starts as the opposite of the expected result, so a call that left it untouched
      // would fail.
      bool error = !c.error;
      double value = parseDouble(c.text, error);
      EXPECT_EQ(error, c.error) << c.text;
      EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NumberText, DoublesSurviveTextRoundTrip)
{
  std::mt19937_64 random(2024);
  for (int i = 0; i < 50000; ++i)
    {
      double value = fromBits(random());
      // NaN has no text that parseDouble accepts, and a negative zero would come back without its
      // sign.
      if (std::isnan(value) || value == 0.0)
        continue;
      // The text is copied, so the comparison below does not depend on what the later formatDouble
      // call does with its result.
      std::string text = formatDouble(value);
      bool error = true;
      double back = parseDouble(text.c_str(), error);
      ASSERT_FALSE(error) << text;
      ASSERT_EQ(toBits(back), toBits(value)) << text;
      ASSERT_EQ(formatDouble(back), text);
    }
}
