// Number and text conversion. The decimal expansion of a double is exact
// and uses no floating-point arithmetic: the integer part is held as
// decimal digits, the fraction as a fixed-point binary fraction that
// yields one decimal digit per multiplication by ten.
#include "foundation/NumberText.hh"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace
{
// Shared by formatInt64 and formatDouble: 64 binary digits, a sign and
// the NUL fit, and so does the longest double text.
char resultBuffer[72];

const char digitCharacters[] = "0123456789abcdefghijklmnopqrstuvwxyz";

inline bool
isDigit(unsigned char c)
{
  return c >= '0' && c <= '9';
}

// The exact value m * 2^(e - 63) of a double's significand m (top bit at
// bit 63 for normal numbers) and exponent e, handed out one decimal digit
// at a time: integer digits from the most significant one, then fraction
// digits, then zeros for ever.
class ExactExpansion
{
public:
  ExactExpansion(uint64_t significand, int exponent);

  int getIntegerDigitCount() const { return nrIntegerDigits; }
  int nextDigit();
  // Whether every digit still to come is 0.
  bool restIsZero() const { return integerLeft <= lowestNonZeroInteger && fractionIsZero(); }

private:
  // 2^1024 has 309 decimal digits.
  static constexpr int MAX_INTEGER_DIGITS = 310;
  // 1021 bits of shift plus 64 bits of significand for the smallest
  // subnormal, in 32-bit words.
  static constexpr int FRACTION_WORDS = 34;

  void placeInFraction(uint64_t bits, int shift);
  void multiplyIntegerByPowerOfTwo(int nrBits);
  bool fractionIsZero() const { return highestWord > lowestWord; }
  int nextFractionDigit();

  // Least significant first.
  unsigned char integerDigits[MAX_INTEGER_DIGITS];
  int nrIntegerDigits = 0;
  // Integer digits [0, integerLeft) are still to be handed out.
  int integerLeft = 0;
  int lowestNonZeroInteger = 0;
  // Word 0 holds the 32 bits just below the binary point, most
  // significant bit first; words outside [highestWord, lowestWord] are 0.
  uint32_t fraction[FRACTION_WORDS];
  int highestWord = 1;
  int lowestWord = 0;
};

ExactExpansion::ExactExpansion(uint64_t m, int e)
{
  if (e < 0)
    {
      placeInFraction(m, -e - 1);
      return;
    }
  int nrIntegerBits = e + 1;
  uint64_t integerPart = nrIntegerBits >= 64 ? m : m >> (64 - nrIntegerBits);
  do
    {
      integerDigits[nrIntegerDigits++] = integerPart % 10;
      integerPart /= 10;
    }
  while (integerPart != 0);
  if (nrIntegerBits > 64)
    multiplyIntegerByPowerOfTwo(nrIntegerBits - 64);
  else if (nrIntegerBits < 64)
    placeInFraction(m << nrIntegerBits, 0);
  integerLeft = nrIntegerDigits;
  while (integerDigits[lowestNonZeroInteger] == 0)
    ++lowestNonZeroInteger;
}

void
ExactExpansion::multiplyIntegerByPowerOfTwo(int nrBits)
{
  while (nrBits > 0)
    {
      // A digit times 2^60 plus a carry below 2^60 stays below 2^64.
      int step = nrBits > 60 ? 60 : nrBits;
      nrBits -= step;
      uint64_t carry = 0;
      for (int i = 0; i < nrIntegerDigits; ++i)
        {
          uint64_t t = (static_cast<uint64_t>(integerDigits[i]) << step) + carry;
          integerDigits[i] = t % 10;
          carry = t / 10;
        }
      while (carry != 0)
        {
          integerDigits[nrIntegerDigits++] = carry % 10;
          carry /= 10;
        }
    }
}

// Puts bits at fraction bit positions shift + 1 ... shift + 64, where
// position p has weight 2^-p.
void
ExactExpansion::placeInFraction(uint64_t bits, int shift)
{
  for (uint32_t& w : fraction)
    w = 0;
  int word = shift / 32;
  int r = shift % 32;
  fraction[word] = static_cast<uint32_t>(bits >> (32 + r));
  fraction[word + 1] = static_cast<uint32_t>(bits >> r);
  if (r > 0)
    fraction[word + 2] = static_cast<uint32_t>(bits << (32 - r));
  highestWord = 0;
  lowestWord = FRACTION_WORDS - 1;
  while (highestWord <= lowestWord && fraction[highestWord] == 0)
    ++highestWord;
  while (lowestWord >= highestWord && fraction[lowestWord] == 0)
    --lowestWord;
}

int
ExactExpansion::nextFractionDigit()
{
  if (fractionIsZero())
    return 0;
  uint64_t carry = 0;
  for (int i = lowestWord; i >= highestWord; --i)
    {
      uint64_t t = static_cast<uint64_t>(fraction[i]) * 10 + carry;
      fraction[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
  int digit = 0;
  if (highestWord == 0)
    digit = static_cast<int>(carry);
  else if (carry != 0)
    fraction[--highestWord] = static_cast<uint32_t>(carry);  // still below the point
  while (highestWord <= lowestWord && fraction[highestWord] == 0)
    ++highestWord;
  while (lowestWord >= highestWord && fraction[lowestWord] == 0)
    --lowestWord;
  return digit;
}

int
ExactExpansion::nextDigit()
{
  if (integerLeft > 0)
    return integerDigits[--integerLeft];
  return nextFractionDigit();
}

bool
failWithEmptyText(char* buffer, std::size_t bufferSize)
{
  if (bufferSize > 0)
    buffer[0] = '\0';
  return false;
}

locale_t
cLocale()
{
  static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return locale;
}
}

const char*
formatInt64(int64_t value, int base)
{
  char* end = resultBuffer + sizeof(resultBuffer) - 1;
  char* p = end;
  *p = '\0';
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do
    {
      *--p = digitCharacters[magnitude % base];
      magnitude /= base;
    }
  while (magnitude != 0);
  if (value < 0)
    *--p = '-';
  std::memmove(resultBuffer, p, end - p + 1);
  return resultBuffer;
}

int64_t
parseInt64(const char* text, bool& error, int base)
{
  error = true;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  bool negative = false;
  if (*p == '+' || *p == '-')
    {
      negative = (*p == '-');
      ++p;
    }
  constexpr uint64_t LARGEST = INT64_MAX;
  uint64_t magnitude = 0;
  for (; *p != '\0'; ++p)
    {
      unsigned char c = *p;
      uint64_t digit;
      if (isDigit(c))
        digit = c - '0';
      else if (c >= 'A' && c <= 'Z')
        digit = c - 'A' + 10;
      else if (c >= 'a' && c <= 'z')
        digit = c - 'a' + 10;
      else
        {
          error = true;
          break;
        }
      if (digit >= static_cast<uint64_t>(base))
        {
          error = true;
          break;
        }
      if ((LARGEST - digit) / base >= magnitude)
        {
          magnitude = magnitude * base + digit;
          error = false;
        }
      else
        {
          // Only the most negative value lies beyond the largest one:
          // m * base + d = 2^63 exactly, tested without overflow.
          uint64_t limit = LARGEST + 1 - digit;
          if (negative && p[1] == '\0' && limit % base == 0 && limit / base == magnitude)
            {
              error = false;
              return INT64_MIN;
            }
          error = true;
          break;
        }
    }
  return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

bool
isFloatText(const char* text)
{
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  if (*p == '+' || *p == '-')
    ++p;
  if (std::strcmp(reinterpret_cast<const char*>(p), "Infinity") == 0)
    return true;
  bool digits = false;
  while (isDigit(*p))
    {
      digits = true;
      ++p;
    }
  bool point = false;
  if (*p == '.')
    {
      point = true;
      ++p;
      while (isDigit(*p))
        {
          digits = true;
          ++p;
        }
    }
  if (!digits)
    return false;
  if (*p == 'e' || *p == 'E')
    {
      ++p;
      if (*p == '+' || *p == '-')
        ++p;
      if (!isDigit(*p))
        return false;
      while (isDigit(*p))
        ++p;
    }
  else if (!point)
    return false;
  return *p == '\0';
}

bool
doubleToDecimalDigits(int nrDigits,
                      char* buffer,
                      std::size_t bufferSize,
                      int& decimalPointPosition,
                      int& sign,
                      double value)
{
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  bool negative = (bits >> 63) != 0;
  int exponentField = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t fractionField = bits & ((static_cast<uint64_t>(1) << 52) - 1);

  if (exponentField == 2047)
    {
      const char* text = fractionField == 0 ? "Infinity" : "NaN";
      std::size_t length = std::strlen(text);
      if (length + 1 > bufferSize)
        return failWithEmptyText(buffer, bufferSize);
      std::memcpy(buffer, text, length + 1);
      decimalPointPosition = 0;
      sign = negative ? -1 : 1;
      return true;
    }
  if (exponentField == 0 && fractionField == 0)
    {
      std::size_t nrZeros = nrDigits > 0 ? nrDigits : 0;
      if (nrZeros + 1 > bufferSize)
        return failWithEmptyText(buffer, bufferSize);
      std::memset(buffer, '0', nrZeros);
      buffer[nrZeros] = '\0';
      decimalPointPosition = 0;
      sign = 0;
      return true;
    }
  if (nrDigits > 0 && static_cast<std::size_t>(nrDigits) + 1 > bufferSize)
    return failWithEmptyText(buffer, bufferSize);

  int e;
  uint64_t m;
  if (exponentField == 0)
    {
      e = -1022;
      m = fractionField << 11;
    }
  else
    {
      e = exponentField - 1023;
      m = ((static_cast<uint64_t>(1) << 52) | fractionField) << 11;
    }
  ExactExpansion expansion(m, e);

  int position;
  int firstDigit;
  if (e < 0)
    {
      position = 1;
      do
        {
          firstDigit = expansion.nextDigit();
          --position;
        }
      while (firstDigit == 0);
    }
  else
    {
      position = expansion.getIntegerDigitCount();
      firstDigit = expansion.nextDigit();
    }

  if (bufferSize < 2)
    return failWithEmptyText(buffer, bufferSize);
  std::size_t written = 0;
  buffer[written++] = '0' + firstDigit;
  if (nrDigits <= 0)
    {
      // The last digit handed out before the rest becomes zero is non-zero,
      // so no trailing zeros are written.
      while (!expansion.restIsZero())
        {
          if (written + 1 >= bufferSize)
            return failWithEmptyText(buffer, bufferSize);
          buffer[written++] = '0' + expansion.nextDigit();
        }
    }
  else
    {
      while (written < static_cast<std::size_t>(nrDigits))
        buffer[written++] = '0' + expansion.nextDigit();
      int firstDropped = expansion.nextDigit();
      bool restNonZero = !expansion.restIsZero();
      bool lastKeptOdd = ((buffer[written - 1] - '0') & 1) != 0;
      if (firstDropped > 5 || (firstDropped == 5 && (restNonZero || lastKeptOdd)))
        {
          std::size_t i = written;
          for (; i > 0; --i)
            {
              if (buffer[i - 1] != '9')
                {
                  ++buffer[i - 1];
                  break;
                }
              buffer[i - 1] = '0';
            }
          if (i == 0)
            {
              // 99...9 became 100...0 with one more integer digit.
              buffer[0] = '1';
              ++position;
            }
        }
    }
  buffer[written] = '\0';
  decimalPointPosition = position;
  sign = negative ? -1 : 1;
  return true;
}

const char*
formatDouble(double value)
{
  if (value == 0.0)
    return std::strcpy(resultBuffer, "0.0");
  if (std::isnan(value))
    return std::strcpy(resultBuffer, "NaN");
  if (std::isinf(value))
    return std::strcpy(resultBuffer, value > 0 ? "Infinity" : "-Infinity");

  constexpr int SIGNIFICANT_DIGITS = 17;
  char digits[SIGNIFICANT_DIGITS + 1];
  int position;
  int sign;
  doubleToDecimalDigits(SIGNIFICANT_DIGITS, digits, sizeof(digits), position, sign, value);

  char* p = resultBuffer;
  if (sign < 0)
    *p++ = '-';
  *p++ = digits[0];
  *p++ = '.';
  int last = SIGNIFICANT_DIGITS - 1;
  while (last > 1 && digits[last] == '0')
    --last;
  for (int i = 1; i <= last; ++i)
    *p++ = digits[i];
  int exponent = position - 1;
  if (exponent != 0)
    {
      *p++ = 'e';
      if (exponent > 0)
        *p++ = '+';
      else
        {
          *p++ = '-';
          exponent = -exponent;
        }
      char reversed[8];
      int n = 0;
      do
        {
          reversed[n++] = '0' + exponent % 10;
          exponent /= 10;
        }
      while (exponent != 0);
      while (n > 0)
        *p++ = reversed[--n];
    }
  *p = '\0';
  return resultBuffer;
}

double
parseDouble(const char* text, bool& error)
{
  if (!isFloatText(text))
    {
      error = true;
      return 0.0;
    }
  error = false;
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-')
    {
      negative = (*p == '-');
      ++p;
    }
  if (std::strcmp(p, "Infinity") == 0)
    return negative ? -HUGE_VAL : HUGE_VAL;
  // Read in the "C" locale whatever the process's locale is, so that the
  // decimal point is always a period.
  return strtod_l(text, nullptr, cLocale());
}
