// Conversion between machine numbers and their texts: 64-bit integers in
// any base from 2 to 36, and doubles, written with 17 correctly rounded
// significant digits so that every double survives a round trip through
// its text, or expanded exactly to any number of decimal digits.
//
// formatInt64 and formatDouble return text in one static buffer that the
// next call of either overwrites: callers copy or intern the text at once.
// Nothing here depends on the process's locale.
#ifndef QUIVE_FOUNDATION_NUMBER_TEXT_HH
#define QUIVE_FOUNDATION_NUMBER_TEXT_HH

#include <cstddef>
#include <cstdint>

// The text of value in the given base (2 to 36): lower-case digits, a
// leading minus sign when negative, no leading zeros. Static buffer.
const char* formatInt64(int64_t value, int base = 10);

// Reads an optionally signed integer in the given base (2 to 36; letters of
// either case are the digits from 10 on). error is set unless the whole
// text was read and fits in 64 bits; the value read so far is returned
// either way.
int64_t parseInt64(const char* text, bool& error, int base = 10);

// Whether text is a floating-point literal: an optional sign, then
// "Infinity", or a mantissa (digits with a decimal point and digits on at
// least one side, or digits alone) and an optional exponent (e or E, an
// optional sign, digits). Digits alone need the exponent.
bool isFloatText(const char* text);

// The text of value: "0.0" for either zero, "NaN", "Infinity",
// "-Infinity", else d.ddd with the trailing zeros of the 17 significant
// digits dropped (at least one digit after the point) and, unless the
// value lies in [1, 10), the letter e and the decimal exponent (with a
// plus sign when positive). Static buffer.
const char* formatDouble(double value);

// The longest exact decimal expansion of a double, in significant digits.
constexpr int MAX_EXACT_DECIMAL_DIGITS = 767;

// A buffer size for which doubleToDecimalDigits with this digit count
// never fails.
constexpr std::size_t
decimalDigitsBufferSize(int nrDigits)
{
  int longest = nrDigits > 0 ? nrDigits : MAX_EXACT_DECIMAL_DIGITS;
  return static_cast<std::size_t>(longest > 8 ? longest : 8) + 1;  // "Infinity" has 8
}

// Writes decimal digits of the exact value of value into buffer, NUL
// terminated, so that |value| = 0.d1d2d3... x 10^decimalPointPosition.
// With nrDigits >= 1 exactly that many digits, rounded to nearest with
// ties to even (a carry out of the top digit gives a leading 1 and moves
// the point); with nrDigits <= 0 every digit of the exact value, without
// trailing zeros. Zero writes nrDigits zeros (none for nrDigits <= 0) at
// position 0; infinities and NaN write "Infinity" or "NaN" at position 0.
// sign is -1 when the sign bit is set, else 1, and 0 for either zero.
// Returns false, with an empty text, when bufferSize is too small for
// what would be written; decimalDigitsBufferSize(nrDigits) always
// suffices.
bool doubleToDecimalDigits(int nrDigits,
                           char* buffer,
                           std::size_t bufferSize,
                           int& decimalPointPosition,
                           int& sign,
                           double value);

// Reads float text (as isFloatText accepts it): "Infinity" with an
// optional sign gives an infinity, anything else is converted to the
// nearest double as in the "C" locale. Text that is not float text sets
// error and gives 0.0.
double parseDouble(const char* text, bool& error);

#endif
