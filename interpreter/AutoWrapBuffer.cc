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

inline void
AutoWrapBuffer::append(const char* chars, std::size_t n)
{
  if (n > text.size() - length)
    makeRoom(n);
  char* to = text.data() + length;
  // Most runs are a name of a few characters: no call for them.
  if (n <= 8)
    {
      for (std::size_t i = 0; i < n; ++i)
        to[i] = chars[i];
    }
  else
    std::memcpy(to, chars, n);
  length += n;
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
AutoWrapBuffer::putPlain(const char* chars, std::size_t n)
{
  cursorPosition += static_cast<int>(n);
  prevBackQuote = false;
  escaped = false;
  if (pendingCount < 0)
    {
      append(chars, n);
      return;
    }
  // As passOn, one character at a time: the one that finds the held text
  // too long is the last held.
  std::size_t fits = static_cast<std::size_t>(std::max(0, lineWidth - 5 - pendingCount));
  if (n <= fits)
    {
      append(chars, n);
      pendingCount += static_cast<int>(n);
      return;
    }
  append(chars, n);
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

std::streamsize
AutoWrapBuffer::xsputn(const char* s, std::streamsize n)
{
  const char* end = s + n;
  while (s != end)
    {
      char c = *s;
      if (!inEscapeSequence && isPlain(c))
        {
          const char* run = s;
          do
            ++s;
          while (s != end && isPlain(*s));
          putPlain(run, static_cast<std::size_t>(s - run));
        }
      else if ((c == '(' || c == ',') && !inEscapeSequence && !inString)
        {
          // The most common break points, as putChar takes them.
          ++s;
          passOn(c, true);
          ++cursorPosition;
          if (!prevBackQuote)
            setBreakPoint();
          prevBackQuote = false;
          escaped = false;
        }
      else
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
