// Token: the process-wide table of names, and a name code with the line
// on which it was read.
//
// Every text the system handles as a name (sorts, operators, variables,
// labels, modules, keywords, number and string literals) is interned once
// and is from then on a dense integer code, 0, 1, 2, ... in order of first
// interning; a code's text never changes. Each new text is classified once,
// when it is interned, into a special property (the shape of the whole
// text) and an auxiliary property (the shape of a sort-like name), so later
// questions are vector look-ups.
//
// In a name, each of ( ) [ ] { } and , that belongs to the name carries a
// backquote in front of it (unescaped they would end a token): this is the
// escaped form, so the name of List{Nat} is List`{Nat`}.
//
// Single-threaded: the table and a scratch buffer are shared and
// unsynchronised.
#ifndef QUIVE_FOUNDATION_TOKEN_HH
#define QUIVE_FOUNDATION_TOKEN_HH

#include <cstdint>
#include <iosfwd>
#include <string>

#include <gmpxx.h>

#include "foundation/NameTable.hh"
#include "foundation/Rope.hh"
#include "foundation/Vector.hh"

class Token
{
public:
  // The shape of the whole text.
  enum SpecialProperty
  {
    NONE = -1,
    NONZERO_NAT,        // decimal integer above 0 (42, 007)
    NEGATIVE_INT,       // decimal integer below 0
    ZERO,               // 0, 00, -0
    QUOTED_IDENTIFIER,  // first character a single quote
    STRING_LITERAL,     // "...", the first unescaped quote last
    FLOAT_LITERAL,      // as isFloatText accepts it
    CONTAINS_COLON,     // last colon past the first position, not last
    ENDS_IN_COLON,      // the same colon is the last character
    ITERATION,          // name^digits, the digits not starting with 0
    RATIONAL            // 1/2, -3/4, 0/5
  };

  // The shape of a sort-like name.
  enum AuxProperty
  {
    AUX_NONE = -1,
    AUX_SORT,                // plain sort name
    AUX_PARAMETERIZED_SORT,  // List`{Nat`}
    AUX_VARIABLE,            // X:Nat (after the colon a sort or kind)
    AUX_CONSTANT,            // 0.Nat (after the period a sort or kind)
    AUX_KIND                 // `[Nat`,Int`]
  };

  // Interning and look-up.
  static int encode(const char* text);
  static const char* name(int code) { return stringTable.name(code); }
  static int specialProperty(int code) { return specialProperties[code]; }
  static int auxProperty(int code) { return auxProperties[code]; }

  // Makes this token from the raw text of a lexeme read starting on line
  // lineNumber: backslash-newline continuations are dropped and counted
  // into lineNumber, and each tab becomes a space with a warning.
  void tokenize(const char* text, int& lineNumber);
  // Makes this token from an interned code.
  void tokenize(int code, int lineNumber);

  int getCode() const { return code; }
  int getLineNumber() const { return lineNumber; }
  // The same text without its last character, on the same line.
  Token dropLastCharacter() const;
  // Whether the whole text is a decimal integer (as strtol reads one) that
  // fits in an int.
  bool getInt(int& value) const;

  // Derived names: ".text", "'text", "text1$text2".
  static int prefixWithDot(int code);
  static int prefixWithQuote(int code);
  static int joinWithDollar(int code1, int code2);

  // Parameterised sorts and kinds (escaped forms).
  // List`{Nat`,Bool`} gives List { Nat , Bool }, separators without
  // their backquotes; text after the last separator is dropped.
  static void tokenizeParameterizedSort(int code, Vector<int>& codes);
  // The base before the opening brace matched by the last closing one, and
  // the parameters between them split at top-level commas.
  static void splitParameterizedSort(int code, int& baseName, Vector<int>& parameters);
  // base`{p1`,p2`} for at least one parameter.
  static int joinParameterizedSort(int baseName, const Vector<int>& parameters);
  // The sort names of a kind; false for anything that is not a kind.
  static bool splitKind(int code, Vector<int>& sortNames);

  // At the last period or colon past the first position: the text before
  // it and the text after it (-1 when the separator ends the text).
  static bool split(int code, int& prefix, int& suffix);
  // f^3 gives f and 3; false unless the text is an iteration.
  static bool splitIteration(int code, int& baseName, mpz_class& exponent);
  // The texts before and after the first slash of a rational.
  static void splitRational(int code, mpz_class& numerator, mpz_class& denominator);

  // Numbers.
  static int64_t codeToInt64(int code);  // 0 for what is not an int64 text
  static int int64ToCode(int64_t value);
  static double codeToDouble(int code);  // 0.0 for what is not float text
  static int doubleToCode(double value);  // always a FLOAT_LITERAL, NaN included

  // Strings and ropes.
  // The text; a parameterised sort name loses the backquotes of its
  // braces and commas.
  static Rope codeToRope(int code);
  static int ropeToCode(const Rope& rope);
  // The bytes of a string literal with its escapes interpreted.
  static Rope stringToRope(int code);
  // The string literal (quotes and escapes) whose bytes are the rope's.
  static void ropeToString(const Rope& rope, std::string& result);

  // Mixfix and escaped names.
  // Appends the pieces of an operator name (underscores, brackets, braces,
  // parentheses and commas on their own, string literals kept whole,
  // backquotes dropped) and returns the number of underscores; a name
  // that does not split leaves the vector as it was.
  static int splitMixfixName(int code, Vector<int>& parts);
  // One name from text in which white space separates pieces; -1 for
  // text with non-printing characters or an unfinished string literal.
  static int ropeToEscapedNameCode(const Rope& text);
  // One name joined from the tokens.
  static int tokensToEscapedNameCode(const Vector<Token>& tokens);

  // Token sequences.
  // Removes one pair of parentheses enclosing the whole sequence.
  static void peelParentheses(Vector<Token>& tokens);
  // Writes tokens[first .. last]; fancy spacing puts no space after an
  // opening bracket nor before a closing one or a comma.
  static void printTokens(std::ostream& s, const Vector<Token>& tokens, int first, int last, bool fancySpacing);

private:
  static int computeSpecialProperty(const char* text);
  static int computeAuxProperty(const char* text);
  static int encodeWithSpecialProperty(const char* text, int property);
  static int encode(const std::string& text) { return encode(text.c_str()); }

  static NameTable stringTable;
  static Vector<int> specialProperties;
  static Vector<int> auxProperties;

  // No constructor, so that tokens can live in the parser's unions.
  int code;
  int lineNumber;
};

std::ostream& operator<<(std::ostream& s, const Token& token);
std::ostream& operator<<(std::ostream& s, const Vector<Token>& tokens);

#endif
