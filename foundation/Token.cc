// The token table: interning, classification of new texts, and the text
// operations of the naming conventions.
#include "foundation/Token.hh"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "foundation/NumberText.hh"

// The table is built before the static objects of other files, which
// intern names as they are constructed, and is destroyed after them.
NameTable Token::stringTable __attribute__((init_priority(200))) (1024);
// Entry i here and in auxProperties belongs to code i. Both vectors must grow by one whenever
// stringTable hands out a new code, because their length is how a new code is recognised.
Vector<int> Token::specialProperties __attribute__((init_priority(200)));
Vector<int> Token::auxProperties __attribute__((init_priority(200)));

namespace
{
// Shared by tokenize and tokensToEscapedNameCode: grown to twice the
// needed size when too small, never shrunk.
struct ScratchBuffer
{
  char* text = nullptr;
  std::size_t size = 0;

  ~ScratchBuffer() { delete[] text; }
  // Old contents are lost on growth, so a caller writes its text from the start. A request for 10
  // bytes on an empty buffer allocates 20, and requests up to 20 then reuse it.
  char*
  reserve(std::size_t needed)
  {
    if (needed > size)
      {
        delete[] text;
        size = 2 * needed;
        text = new char[size];
      }
    return text;
  }
};

ScratchBuffer scratch;

inline bool
isDigit(char c)
{
  return c >= '0' && c <= '9';
}

// The characters that end a token unless escaped.
inline bool
isSpecial(char c)
{
  return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == ',';
}

inline bool
isWhiteSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (they exceed
// 0x7e).
inline bool
isPrintable(char c)
{
  return c >= 0x20 && c < 0x7f;
}

inline bool
isOneCharacter(const char* text, char c)
{
  return text[0] == c && text[1] == '\0';
}

// An optional minus sign and one or more decimal digits, nothing else (no
// blanks, no plus sign). Sets isZero when every digit is 0.
bool
isDecimalInteger(const char* text, bool& negative, bool& isZero)
{
  const char* p = text;
  negative = (*p == '-');
  if (negative)
    ++p;
  // Rejects the empty text and a lone minus sign.
  if (*p == '\0')
    return false;
  isZero = true;
  for (; *p != '\0'; ++p)
    {
      if (!isDigit(*p))
        return false;
      if (*p != '0')
        isZero = false;
    }
  return true;
}

// Digits not starting with 0; p is left after them.
bool
skipDigitsWithoutLeadingZero(const char*& p)
{
  if (!isDigit(*p) || *p == '0')
    return false;
  while (isDigit(*p))
    ++p;
  return true;
}

// A single 0 may be the numerator, but only unsigned: 0/5 passes, while 00/5, -0/5, 1/0 and 1/05
// fail. Nothing is reduced, so 2/4 passes too.
bool
isRational(const char* text)
{
  const char* p = text;
  bool negative = (*p == '-');
  if (negative)
    ++p;
  if (*p == '0' && !negative)
    ++p;
  else if (!skipDigitsWithoutLeadingZero(p))
    return false;
  if (*p != '/')
    return false;
  ++p;
  return skipDigitsWithoutLeadingZero(p) && *p == '\0';
}

// The position of the caret of an iteration f^3, or -1: digits at the end
// (never looking at the first character), a caret before them, and a first
// digit other than 0.
int
iterationCaret(const char* text, std::size_t length)
{
  if (length == 0)
    return -1;
  std::size_t i = length - 1;
  // For f^3 the scan steps from index 2 to the caret at 1 and returns 1. For 42 and ^3 it stops at
  // index 0, and for f^ no digit follows the caret, so these give -1.
  while (i > 0 && isDigit(text[i]))
    --i;
  if (i > 0 && text[i] == '^' && i + 1 < length && text[i + 1] != '0')
    return static_cast<int>(i);
  return -1;
}

// The last period or colon past the first position, or -1.
int
lastSeparator(const char* text)
{
  if (text[0] == '\0')
    return -1;
  int found = -1;
  // Starting at 1 makes a leading period or colon part of the name, so the text before a separator
  // is never empty.
  for (int i = 1; text[i] != '\0'; ++i)
    {
      if (text[i] == '.' || text[i] == ':')
        found = i;
    }
  return found;
}

// The kind shape after a leading backquote and opening bracket: components
// of pieces and escaped braces, separated by escaped commas, the last
// closed by an escaped bracket that ends the text.
bool
isKindShape(const char* text)
{
  // The caller has already matched the two opening characters. The outer loop runs once per
  // component; piece says whether a name has been seen since the last brace or comma, and depth
  // counts open braces.
  const char* p = text + 2;
  for (;;)
    {
      bool piece = false;
      int depth = 0;
      for (;;)
        {
          char c = *p;
          if (c == '\0' || c == '.' || c == ':')
            return false;
          if (c != '`')
            {
              piece = true;
              ++p;
              continue;
            }
          char e = p[1];
          // After a trailing backquote p is now beyond the terminator, so the test for '\0' in e
          // must come before p is read again.
          p += 2;
          if (e == '\0' || e == '[')
            return false;
          if (e == ',')
            {
              if (!piece)
                return false;
              if (depth == 0)
                break;  // next component
              piece = false;
            }
          else if (e == ']')
            return piece && depth == 0 && *p == '\0';
          else if (e == '{')
            {
              // A brace needs a name before it, and clearing piece demands one inside it. A
              // closing brace leaves piece set, so List`{Nat`} counts as a complete name for
              // whatever follows.
              if (!piece)
                return false;
              piece = false;
              ++depth;
            }
          else if (e == '}')
            {
              if (!piece || depth == 0)
                return false;
              --depth;
            }
          else
            piece = true;  // an escaped ordinary character
        }
    }
}

// A plain or parameterised sort name: AUX_SORT, AUX_PARAMETERIZED_SORT or
// AUX_NONE.
int
sortShape(const char* text)
{
  // For List`{Nat`}, List sets piece, the opening brace clears it and raises depth to 1, Nat sets
  // it again and the closing brace returns depth to 0, which gives AUX_PARAMETERIZED_SORT. An
  // empty text leaves piece false and gives AUX_NONE.
  bool piece = false;
  int depth = 0;
  bool braces = false;
  for (const char* p = text; *p != '\0';)
    {
      char c = *p;
      if (c == '.' || c == ':')
        return Token::AUX_NONE;
      if (c != '`')
        {
          piece = true;
          ++p;
          continue;
        }
      char e = p[1];
      if (e == '\0' || e == '[' || e == ']')
        return Token::AUX_NONE;
      p += 2;
      if (e == ',')
        {
          // Commas separate parameters only, so Nat`,Int without braces is no sort.
          if (!piece || depth == 0)
            return Token::AUX_NONE;
          piece = false;
        }
      else if (e == '{')
        {
          if (!piece)
            return Token::AUX_NONE;
          piece = false;
          ++depth;
          braces = true;
        }
      else if (e == '}')
        {
          if (!piece || depth == 0)
            return Token::AUX_NONE;
          --depth;
        }
      else
        piece = true;
    }
  if (piece && depth == 0)
    return braces ? Token::AUX_PARAMETERIZED_SORT : Token::AUX_SORT;
  return Token::AUX_NONE;
}
}

// The first matching shape wins, so the order of the tests matters: 'f^3 is a quoted identifier
// and not an iteration, and X:f^2 is an iteration although it contains a colon.
int
Token::computeSpecialProperty(const char* text)
{
  std::size_t length = std::strlen(text);
  if (length == 0)
    return NONE;
  if (text[0] == '"')
    {
      bool escaped = false;
      for (std::size_t i = 1; i < length; ++i)
        {
          char c = text[i];
          // Toggling lets two backslashes cancel out, so a quote after an even run of them closes
          // the literal. A closing quote before the end of the text gives NONE.
          if (c == '\\')
            escaped = !escaped;
          else if (c == '"' && !escaped)
            return i == length - 1 ? STRING_LITERAL : NONE;
          else
            escaped = false;
        }
      return NONE;
    }
  if (text[0] == '\'')
    return QUOTED_IDENTIFIER;
  if (iterationCaret(text, length) != -1)
    return ITERATION;
  int colon = -1;
  for (std::size_t i = 1; i < length; ++i)
    {
      if (text[i] == ':')
        colon = static_cast<int>(i);
    }
  // X:Nat has its last colon at 1 of 5 characters and contains a colon; in X: position 1 is also
  // the last, so it ends in one.
  if (colon != -1)
    return colon == static_cast<int>(length) - 1 ? ENDS_IN_COLON : CONTAINS_COLON;
  if (isFloatText(text))
    return FLOAT_LITERAL;
  bool negative;
  bool isZero;
  // Zero is tested before the sign, which makes -0 a ZERO and not a NEGATIVE_INT.
  if (isDecimalInteger(text, negative, isZero))
    return isZero ? ZERO : (negative ? NEGATIVE_INT : NONZERO_NAT);
  if (isRational(text))
    return RATIONAL;
  return NONE;
}

// Tries the whole text as a kind or sort first, then judges what follows the last separator. That
// remainder holds no further separator, so the recursion goes one level deep. X:Nat fails as a
// sort at its colon, Nat is AUX_SORT, and the colon makes the whole AUX_VARIABLE; X: leaves an
// empty remainder and gives AUX_NONE.
int
Token::computeAuxProperty(const char* text)
{
  if (text[0] == '`' && text[1] == '[')
    {
      if (isKindShape(text))
        return AUX_KIND;
    }
  else
    {
      int shape = sortShape(text);
      if (shape != AUX_NONE)
        return shape;
    }
  int separator = lastSeparator(text);
  if (separator == -1)
    return AUX_NONE;
  int after = computeAuxProperty(text + separator + 1);
  if (after == AUX_SORT || after == AUX_PARAMETERIZED_SORT || after == AUX_KIND)
    return text[separator] == ':' ? AUX_VARIABLE : AUX_CONSTANT;
  return AUX_NONE;
}

int
Token::encode(const char* text)
{
  int code = stringTable.encode(text);
  // Codes are dense, so a new text gets the number of texts before it: with 7 known, the new code
  // is 7 and both vectors still have length 7. The classifiers intern nothing, so no other code
  // can come in between.
  if (code == specialProperties.length())
    {
      specialProperties.append(computeSpecialProperty(text));
      auxProperties.append(computeAuxProperty(text));
    }
  return code;
}

// The given property is used only when the text is new; a text interned earlier keeps the entry it
// has.
int
Token::encodeWithSpecialProperty(const char* text, int property)
{
  int code = stringTable.encode(text);
  if (code == specialProperties.length())
    {
      specialProperties.append(property);
      auxProperties.append(computeAuxProperty(text));
    }
  return code;
}

void
Token::tokenize(const char* text, int& lineNumber)
{
  // Each input character yields at most one output character, so the input length plus the
  // terminator is enough.
  char* out = scratch.reserve(std::strlen(text) + 1);
  int continuations = 0;
  for (const char* p = text; *p != '\0'; ++p)
    {
      char c = *p;
      if (c == '\\' && p[1] == '\n')
        {
          ++p;
          ++continuations;
        }
      else if (c == '\t')
        {
          // Continuations already passed are added so that the warning names the line the tab is
          // on, not the line where the lexeme starts.
          IssueWarning(LineNumber(lineNumber + continuations)
                       << ": tab character in string literal - replacing it with space");
          *out++ = ' ';
        }
      else
        *out++ = c;
    }
  *out = '\0';
  code = encode(scratch.text);
  this->lineNumber = lineNumber;
  lineNumber += continuations;
}

void
Token::tokenize(int code, int lineNumber)
{
  this->code = code;
  this->lineNumber = lineNumber;
}

Token
Token::dropLastCharacter() const
{
  std::string text = name(code);
  if (!text.empty())
    text.pop_back();
  Token t;
  t.tokenize(encode(text), lineNumber);
  return t;
}

bool
Token::getInt(int& value) const
{
  const char* text = name(code);
  char* end;
  // strtol leaves errno alone on success, so a stale ERANGE would make a good number fail.
  errno = 0;
  long n = std::strtol(text, &end, 10);
  // Values beyond int are refused rather than truncated.
  if (end == text || *end != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX)
    return false;
  value = static_cast<int>(n);
  return true;
}

int
Token::prefixWithDot(int code)
{
  return encode(std::string(".") + name(code));
}

int
Token::prefixWithQuote(int code)
{
  return encode(std::string("'") + name(code));
}

int
Token::joinWithDollar(int code1, int code2)
{
  return encode(std::string(name(code1)) + '$' + name(code2));
}

// Names are read through text while new ones are interned, so this and the split functions below
// rely on a name's pointer staying valid across encode.
void
Token::tokenizeParameterizedSort(int code, Vector<int>& codes)
{
  codes.contractTo(0);
  const char* text = name(code);
  const char* start = text;
  for (const char* p = text; *p != '\0';)
    {
      if (p[0] == '`' && (p[1] == '{' || p[1] == ',' || p[1] == '}'))
        {
          // Adjacent separators, as in A`{B`{C`}`,D`}, have no text between them; the test keeps
          // an empty name from being interned there.
          if (p > start)
            codes.append(encode(std::string(start, p)));
          char separator[2] = {p[1], '\0'};
          codes.append(encode(separator));
          p += 2;
          start = p;
        }
      else
        ++p;
    }
}

// Works in two passes: the first finds the brace pair closed last, the second cuts its inside at
// commas of depth 0. A`{B`{C`}`,D`} gives base A with B`{C`} and D, while A`{X`}`{Y`} gives base
// A`{X`} with Y alone.
void
Token::splitParameterizedSort(int code, int& baseName, Vector<int>& parameters)
{
  parameters.contractTo(0);
  const char* text = name(code);
  // Pair the escaped braces, remembering the last closing one and its match.
  Vector<int> openings;
  int lastOpen = -1;
  int lastClose = -1;
  for (int i = 0; text[i] != '\0'; ++i)
    {
      if (text[i] != '`' || text[i + 1] == '\0')
        continue;
      if (text[i + 1] == '{')
        openings.append(i);
      else if (text[i + 1] == '}' && !openings.empty())
        {
          lastOpen = openings[openings.length() - 1];
          openings.contractTo(openings.length() - 1);
          lastClose = i;
        }
      // Steps over the escaped character, so that a backquote which is itself escaped does not
      // start another escape.
      ++i;
    }
  if (lastClose == -1)
    {
      // Without a matched pair of braces the name is its own base and has no parameters.
      baseName = code;
      return;
    }
  baseName = encode(std::string(text, lastOpen));
  int depth = 0;
  int start = lastOpen + 2;
  for (int i = start; i < lastClose; ++i)
    {
      if (text[i] != '`')
        continue;
      char e = text[i + 1];
      if (e == '{')
        ++depth;
      else if (e == '}')
        --depth;
      else if (e == ',' && depth == 0)
        {
          parameters.append(encode(std::string(text + start, i - start)));
          start = i + 2;
        }
      ++i;
    }
  // No comma follows the last parameter, so it is taken here, up to the closing brace.
  parameters.append(encode(std::string(text + start, lastClose - start)));
}

int
Token::joinParameterizedSort(int baseName, const Vector<int>& parameters)
{
  std::string text = name(baseName);
  // The first parameter is introduced by the opening brace and later ones by a comma. An empty
  // list would produce a closing brace without an opening one.
  const char* separator = "`{";
  for (int p : parameters)
    {
      text += separator;
      text += name(p);
      separator = "`,";
    }
  text += "`}";
  return encode(text);
}

bool
Token::splitKind(int code, Vector<int>& sortNames)
{
  sortNames.contractTo(0);
  // Only well-formed kinds pass, so braces balance below and the closing bracket at depth 0
  // delivers the last sort name.
  if (auxProperty(code) != AUX_KIND)
    return false;
  const char* text = name(code);
  int depth = 0;
  int start = 2;
  for (int i = 2; text[i] != '\0'; ++i)
    {
      if (text[i] != '`')
        continue;
      char e = text[i + 1];
      if (e == '\0')
        break;
      if (e == '{')
        ++depth;
      else if (e == '}')
        --depth;
      else if ((e == ',' || e == ']') && depth == 0)
        {
          // In `[Nat`,Int`] the comma's backquote at 5 yields characters 2 to 4, Nat, and start
          // becomes 7; the bracket's at 10 yields Int. Commas inside braces do not cut.
          sortNames.append(encode(std::string(text + start, i - start)));
          start = i + 2;
        }
      ++i;
    }
  return true;
}

// Only the last separator counts: a.b.c gives a.b and c, and X: gives X and -1. On false neither
// output is set.
bool
Token::split(int code, int& prefix, int& suffix)
{
  const char* text = name(code);
  int separator = lastSeparator(text);
  if (separator == -1)
    return false;
  std::string before(text, separator);
  const char* after = text + separator + 1;
  suffix = (*after == '\0') ? -1 : encode(after);
  prefix = encode(before);
  return true;
}

bool
Token::splitIteration(int code, int& baseName, mpz_class& exponent)
{
  // The property guarantees that iterationCaret finds a caret, so its result needs no test for -1.
  if (specialProperty(code) != ITERATION)
    return false;
  const char* text = name(code);
  int caret = iterationCaret(text, std::strlen(text));
  exponent.set_str(text + caret + 1, 10);
  baseName = encode(std::string(text, caret));
  return true;
}

// The text must contain a slash, which holds for the RATIONAL property. The sign goes with the
// numerator and nothing is reduced: -2/4 gives -2 and 4.
void
Token::splitRational(int code, mpz_class& numerator, mpz_class& denominator)
{
  const char* text = name(code);
  const char* slash = std::strchr(text, '/');
  numerator.set_str(std::string(text, slash).c_str(), 10);
  denominator.set_str(slash + 1, 10);
}

// A result of 0 may mean failure as well as zero; the special property tells them apart, since
// only zero texts are ZERO.
int64_t
Token::codeToInt64(int code)
{
  bool error;
  int64_t value = parseInt64(name(code), error, 10);
  return error ? 0 : value;
}

int
Token::int64ToCode(int64_t value)
{
  const char* text = formatInt64(value, 10);
  int code = stringTable.encode(text);
  if (code == specialProperties.length())
    {
      // These entries are set without running the classifiers. A decimal integer has no period,
      // colon or backquote, so AUX_SORT is also what computeAuxProperty would find.
      specialProperties.append(value > 0 ? NONZERO_NAT : (value < 0 ? NEGATIVE_INT : ZERO));
      auxProperties.append(AUX_SORT);
    }
  return code;
}

double
Token::codeToDouble(int code)
{
  bool error;
  return parseDouble(name(code), error);
}

int
Token::doubleToCode(double value)
{
  return encodeWithSpecialProperty(formatDouble(value), FLOAT_LITERAL);
}

Rope
Token::codeToRope(int code)
{
  const char* text = name(code);
  if (auxProperty(code) != AUX_PARAMETERIZED_SORT)
    return Rope(text);
  std::string plain;
  for (const char* p = text; *p != '\0'; ++p)
    {
      // Skipping the backquote leaves p on the brace or comma, which is then copied: List`{Nat`}
      // becomes List{Nat}. Other backquotes are kept.
      if (p[0] == '`' && (p[1] == '{' || p[1] == ',' || p[1] == '}'))
        ++p;
      plain += *p;
    }
  return Rope(plain.data(), plain.size());
}

int
Token::ropeToCode(const Rope& rope)
{
  // The zero-terminated copy belongs to this function and is freed once its text has been
  // interned.
  char* text = rope.makeZeroTerminatedString();
  int code = encode(text);
  delete[] text;
  return code;
}

Rope
Token::stringToRope(int code)
{
  const char* p = name(code);
  if (*p == '"')
    ++p;
  std::string bytes;
  // An unescaped quote ends the literal; an escaped one is consumed together with its backslash
  // below and never reaches this test.
  for (; *p != '\0' && *p != '"'; ++p)
    {
      if (*p != '\\')
        {
          bytes += *p;
          continue;
        }
      char c = *++p;
      switch (c)
        {
        case '\0':
          // Moving back lets the loop's own increment land on the terminator instead of beyond it.
          --p;  // a backslash at the very end stands for nothing
          break;
        case 'a': bytes += '\a'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'v': bytes += '\v'; break;
        default:
          if (c >= '0' && c <= '7')
            {
              int value = c - '0';
              // Reads at most three octal digits: \101 goes 1, 8, 65 and gives A, and a fourth
              // digit would be an ordinary character. The mask reduces \777, which is 511, to 255.
              for (int i = 1; i < 3 && p[1] >= '0' && p[1] <= '7'; ++i)
                value = 8 * value + (*++p - '0');
              bytes += static_cast<char>(value & 0xff);
            }
          else
            bytes += c;
        }
    }
  return Rope(bytes.data(), bytes.size());
}

void
Token::ropeToString(const Rope& rope, std::string& result)
{
  result = '"';
  for (char c : rope)
    {
      switch (c)
        {
        case '"': result += "\\\""; break;
        case '\\': result += "\\\\"; break;
        case '\a': result += "\\a"; break;
        case '\b': result += "\\b"; break;
        case '\t': result += "\\t"; break;
        case '\n': result += "\\n"; break;
        case '\v': result += "\\v"; break;
        case '\f': result += "\\f"; break;
        case '\r': result += "\\r"; break;
        default:
          if (isPrintable(c))
            result += c;
          else
            {
              // The unsigned copy keeps the shifts from producing negative digits. Byte 200 gives
              // 3, 1 and 0, written \310. Three digits are always written so that a digit
              // following in the rope is not read as part of the escape.
              unsigned char b = static_cast<unsigned char>(c);
              result += '\\';
              result += static_cast<char>('0' + (b >> 6));
              result += static_cast<char>('0' + ((b >> 3) & 7));
              result += static_cast<char>('0' + (b & 7));
            }
        }
    }
  result += '"';
}

int
Token::splitMixfixName(int code, Vector<int>& parts)
{
  int property = specialProperty(code);
  // Literals, numbers and quoted identifiers are whole names, even when they contain an underscore
  // or a quote.
  if (property != NONE && property != CONTAINS_COLON && property != ENDS_IN_COLON && property != ITERATION)
    return 0;
  const char* text = name(code);
  const char* first = std::strpbrk(text, "\"_`");
  if (first == nullptr)
    return 0;

  // The caller's vector may already hold pieces, so only those from this length on belong to this
  // name.
  int startLength = parts.length();
  int nrUnderscores = 0;
  std::string piece(text, first);
  // Interns the ordinary text gathered so far. Nothing is appended when there is none, as between
  // two adjacent underscores.
  auto closePiece = [&]() {
    if (!piece.empty())
      {
        parts.append(encode(piece));
        piece.clear();
      }
  };
  bool inString = false;
  bool escaped = false;
  for (const char* p = first; *p != '\0'; ++p)
    {
      char c = *p;
      if (inString)
        {
          piece += c;
          if (escaped)
            escaped = false;
          else if (c == '\\')
            escaped = true;
          else if (c == '"')
            inString = false;
        }
      else if (c == '_' || isSpecial(c))
        {
          // if_then_else_fi yields if, _, then, _, else, _ and fi, and returns 3.
          if (c == '_')
            ++nrUnderscores;
          closePiece();
          char single[2] = {c, '\0'};
          parts.append(encode(single));
        }
      else if (c == '`')
        closePiece();
      else
        {
          // A quote joins the current piece and opens a string, in which underscores, brackets and
          // backquotes are plain text until the closing quote.
          piece += c;
          if (c == '"')
            inString = true;
        }
    }
  closePiece();
  // A single piece equal to the whole name means that nothing was split, so it is taken back.
  if (parts.length() == startLength + 1 && parts[startLength] == code)
    parts.contractTo(startLength);
  return nrUnderscores;
}

// White space becomes a backquote only between two ordinary pieces: "a b" gives a`b, while "_ + _"
// gives _+_ because underscores separate by themselves. Blanks inside a string literal are kept.
int
Token::ropeToEscapedNameCode(const Rope& text)
{
  std::string built;
  bool separate = false;
  bool inString = false;
  bool escaped = false;
  for (char c : text)
    {
      if (inString)
        {
          if (!isPrintable(c))
            return -1;
          built += c;
          if (escaped)
            escaped = false;
          else if (c == '\\')
            escaped = true;
          else if (c == '"')
            inString = false;
        }
      else if (isWhiteSpace(c) || c == '`')
        {
          // The separator is only noted here and written once the next character is known, so
          // trailing blanks add nothing.
          if (!built.empty() && !isSpecial(built.back()) && built.back() != '_')
            separate = true;
        }
      else if (!isPrintable(c))
        return -1;
      else
        {
          // One backquote serves both purposes: a special character after a blank gets one for its
          // own escape and no second one as a separator.
          if ((isSpecial(c) || separate) && c != '_')
            built += '`';
          built += c;
          separate = false;
          if (c == '"')
            inString = true;
        }
    }
  if (inString)
    return -1;
  return encode(built);
}

int
Token::tokensToEscapedNameCode(const Vector<Token>& tokens)
{
  int nrTokens = tokens.length();
  // A lone token is already a name, unless it begins with a special character and still needs its
  // backquote.
  if (nrTokens == 1 && !isSpecial(name(tokens[0].code)[0]))
    return tokens[0].code;
  // One byte for the terminator, and for each token one for the backquote that may precede it.
  std::size_t needed = 1;
  for (const Token& t : tokens)
    needed += std::strlen(name(t.code)) + 1;
  char* out = scratch.reserve(needed);
  char last = '\0';  // no previous token
  for (const Token& t : tokens)
    {
      const char* text = name(t.code);
      char first = text[0];
      bool afterOrdinary = last != '\0' && !isSpecial(last) && last != '_';
      // The tokens List, {, Nat and } give List`{Nat`}: both braces are escaped, and Nat needs
      // nothing after a special character. A token that starts with a backquote already separates
      // itself.
      if (isSpecial(first) || (afterOrdinary && first != '_' && first != '`'))
        *out++ = '`';
      std::size_t length = std::strlen(text);
      std::memcpy(out, text, length);
      out += length;
      last = length > 0 ? text[length - 1] : '\0';
    }
  *out = '\0';
  return encode(scratch.text);
}

void
Token::peelParentheses(Vector<Token>& tokens)
{
  int n = tokens.length();
  // At least one token must lie inside, so an empty pair of parentheses stays.
  if (n < 3 || !isOneCharacter(name(tokens[0].code), '(') || !isOneCharacter(name(tokens[n - 1].code), ')'))
    return;
  int depth = 0;
  for (int i = 1; i < n - 1; ++i)
    {
      const char* text = name(tokens[i].code);
      // Depth falling below 0 means that the first parenthesis closes before the end. In (a)(b)
      // this happens at the second token inside, and the sequence is left alone.
      if (isOneCharacter(text, '('))
        ++depth;
      else if (isOneCharacter(text, ')') && --depth < 0)
        return;
    }
  if (depth != 0)
    return;
  // The inner tokens move down one place, and the cut to n - 2 then removes both parentheses.
  // ((a)) becomes (a), since one call takes off a single pair.
  for (int i = 1; i < n - 1; ++i)
    tokens[i - 1] = tokens[i];
  tokens.contractTo(n - 2);
}

// last is inclusive, so an empty vector printed with last -1 writes nothing. With fancy spacing
// the tokens f ( a , b ) come out as "f (a, b)", the blank before the opening parenthesis
// remaining.
void
Token::printTokens(std::ostream& s, const Vector<Token>& tokens, int first, int last, bool fancySpacing)
{
  const char* previous = nullptr;
  for (int i = first; i <= last; ++i)
    {
      const char* text = name(tokens[i].code);
      if (previous != nullptr)
        {
          bool space = true;
          if (fancySpacing)
            {
              if (isOneCharacter(text, ')') || isOneCharacter(text, ',') || isOneCharacter(text, ']') ||
                  isOneCharacter(text, '}'))
                space = false;
              else if (isOneCharacter(previous, '(') || isOneCharacter(previous, '[') ||
                       isOneCharacter(previous, '{'))
                space = false;
            }
          if (space)
            s << ' ';
        }
      s << text;
      previous = text;
    }
}

std::ostream&
operator<<(std::ostream& s, const Token& token)
{
  return s << Token::name(token.getCode());
}

std::ostream&
operator<<(std::ostream& s, const Vector<Token>& tokens)
{
  Token::printTokens(s, tokens, 0, tokens.length() - 1, true);
  return s;
}
