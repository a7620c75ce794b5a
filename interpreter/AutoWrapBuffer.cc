// Line wrapping of terminal output.
#include "interpreter/AutoWrapBuffer.hh"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// The characters putChar only passes on and counts: printable, no break
// point, and no part of a string's, an escape's or a backquote's state.
constexpr std::array<bool, 256>
plainCharacters()
{
  std::array<bool, 256> plain{};
  for (int c = ' '; c < 256; ++c)
    plain[c] = c != 127;
  for (unsigned char c : {' ', '"', '(', ',', '[', '{', '`', '\\'})
    plain[c] = false;
  return plain;
}

constexpr std::array<bool, 256> PLAIN = plainCharacters();

bool
isPlain(char c)
{
  return PLAIN[static_cast<unsigned char>(c)];
}
}  // namespace

AutoWrapBuffer::AutoWrapBuffer(std::streambuf* outputBuffer, int lineWidth)
  : outputBuffer(outputBuffer),
    lineWidth(lineWidth),
    text(2 * FLUSH_AT)
{
}

int
AutoWrapBuffer::sync()
{
  // Held characters wait for their break point to be resolved.
  return outputBuffer->pubsync();
}

void
AutoWrapBuffer::flushDecided()
{
  std::size_t decided = pendingCount < 0 ? length : pendingStart;
  if (decided == 0)
    return;
  if (decided == 1)
    outputBuffer->sputc(text[0]);
  else
    outputBuffer->sputn(text.data(), static_cast<std::streamsize>(decided));
  std::memmove(text.data(), text.data() + decided, length - decided);
  length -= decided;
  pendingStart = 0;
}

void
AutoWrapBuffer::makeRoom(std::size_t n)
{
  flushDecided();
  // Only held text is left: a break point stays pending for at most a
  // line's columns, but escape sequences take none.
  if (n > text.size() - length)
    text.resize(std::max(2 * text.size(), length + n));
}

[[gnu::always_inline]] inline void
AutoWrapBuffer::passOn(char c, bool counted)
{
  append(c);
  if (pendingCount < 0 || !counted)
    return;
  bool tooLong = pendingCount >= lineWidth - 5;
  ++pendingCount;
  // Given up: the held text is decided where it stands.
  if (tooLong)
    pendingCount = -1;
}

inline void
AutoWrapBuffer::resolveBreakPoint()
{
  if (pendingCount < 0)
    return;
  if (cursorPosition > lineWidth - 1)
    wrapHeld();
  pendingCount = -1;
}

void
AutoWrapBuffer::wrapHeld()
{
  // A blank the held text starts with is left out.
  if (text.size() - length < 5)
    makeRoom(5);
  char* held = text.data() + pendingStart;
  std::size_t heldLength = length - pendingStart;
  char first = heldLength > 0 ? held[0] : '\0';
  std::size_t skip = first == ' ' ? 1 : 0;
  std::memmove(held + 5, held + skip, heldLength - skip);
  std::memcpy(held, "\n    ", 5);
  length += 5 - skip;
  cursorPosition = 4;
  if (heldLength > 0)
    cursorPosition = first == '\t' ? 8 + pendingCount : 4 + pendingCount - static_cast<int>(skip);
}

inline void
AutoWrapBuffer::setBreakPoint()
{
  resolveBreakPoint();
  pendingCount = 0;
  pendingStart = length;
  if (cursorPosition >= lineWidth && lineWidth > 0)
    cursorPosition %= lineWidth;
}

[[gnu::always_inline]] inline void
AutoWrapBuffer::putChar(char ch)
{
  if (inEscapeSequence)
    {
      passOn(ch, false);
      if (ch == 'm')
        inEscapeSequence = false;
      return;
    }
  // Bytes of 128 and above belong to multi-byte characters, which print.
  unsigned char u = static_cast<unsigned char>(ch);
  bool printable = u >= ' ' && u != 127;
  if (!printable)
    inString = false;
  switch (ch)
    {
    case '\t':
      setBreakPoint();
      append(ch);
      cursorPosition = (cursorPosition / 8 + 1) * 8;
      break;
    case '\n':
      resolveBreakPoint();
      append(ch);
      cursorPosition = 0;
      break;
    case '\033':
      inEscapeSequence = true;
      passOn(ch, false);
      break;
    case ' ':
      if (!inString)
        setBreakPoint();
      passOn(ch, true);
      ++cursorPosition;
      break;
    case '"':
      if (!escaped)
        inString = !inString;
      passOn(ch, true);
      ++cursorPosition;
      break;
    case '(':
    case ',':
    case '[':
    case '{':
      passOn(ch, true);
      ++cursorPosition;
      if (!inString && !prevBackQuote)
        setBreakPoint();
      break;
    default:
      passOn(ch, true);
      ++cursorPosition;
      break;
    }
  prevBackQuote = (ch == '`');
  escaped = inString && !escaped && ch == '\\';
}

// The steps putChar takes for plain characters, blanks and the break
// points after "(" and ",", with the state in locals: a character stored may
// alias the members, which would be read again after each one. It stops
// at anything else, at a wrap, and once FLUSH_AT characters are held.
const char*
AutoWrapBuffer::putCommon(const char* s, const char* end)
{
  if (inEscapeSequence || inString)
    return s;
  char* to = text.data();
  std::size_t at = length;
  int pending = pendingCount;
  int cursor = cursorPosition;
  std::size_t start = pendingStart;
  bool backQuote = prevBackQuote;
  const int width = lineWidth;
  // The held text stays pending while it fits in this many columns.
  const int fits = width - 5;
  // s and at advance together: one bound serves both.
  const char* limit = static_cast<std::size_t>(end - s) > FLUSH_AT - at ? s + (FLUSH_AT - at) : end;
  while (s != limit)
    {
      char c = *s;
      if (isPlain(c))
        {
          const char* run = s;
          do
            to[at++] = *s++;
          while (s != limit && isPlain(*s));
          int k = static_cast<int>(s - run);
          cursor += k;
          backQuote = false;
          // As passOn, one at a time: the character that finds the held
          // text too long is the last held.
          int longer = pending + k;
          pending = pending >= 0 && longer <= fits ? longer : -1;
          continue;
        }
      if (c == ' ')
        {
          // A break point before the blank: a wrap there is putChar's.
          if (pending >= 0 && cursor > width - 1)
            break;
          start = at;
          if (cursor >= width && width > 0)
            cursor %= width;
          to[at++] = c;
          ++s;
          pending = 0 < fits ? 1 : -1;
          ++cursor;
          backQuote = false;
          continue;
        }
      if (c != '(' && c != ',')
        break;
      int held = pending >= 0 && pending < fits ? pending + 1 : -1;
      int column = cursor + 1;
      // A break point that wraps is putChar's.
      if (!backQuote && held >= 0 && column > width - 1)
        break;
      to[at++] = c;
      ++s;
      pending = held;
      cursor = column;
      if (!backQuote)
        {
          pending = 0;
          start = at;
          if (cursor >= width && width > 0)
            cursor %= width;
        }
      backQuote = false;
    }
  length = at;
  pendingCount = pending;
  cursorPosition = cursor;
  pendingStart = start;
  prevBackQuote = backQuote;
  // Outside a string no character here leaves an escape pending.
  escaped = false;
  return s;
}

std::streamsize
AutoWrapBuffer::xsputn(const char* s, std::streamsize n)
{
  const char* end = s + n;
  while (s != end)
    {
      s = putCommon(s, end);
      if (s == end)
        break;
      putChar(*s++);
      if (length >= FLUSH_AT)
        flushDecided();
    }
  flushDecided();
  return n;
}

AutoWrapBuffer::int_type
AutoWrapBuffer::overflow(int_type c)
{
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return traits_type::eof();
  char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}
