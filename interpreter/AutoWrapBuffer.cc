// Line wrapping of terminal output.
#include "interpreter/AutoWrapBuffer.hh"

#include <cstring>

// Runs output one character at a time through putChar, which tracks the column and the quote and
// escape state. Text goes straight to the outgoing block while no break point is pending
// (pendingCount is -1), and otherwise waits in pendingBuffer. Setting a break point resolves the
// previous one first, so at most one is pending. The cursor column already includes the held text,
// which is how resolving can tell whether that text crossed the margin.
AutoWrapBuffer::AutoWrapBuffer(std::streambuf* outputBuffer, int lineWidth)
  : outputBuffer(outputBuffer),
    lineWidth(lineWidth)
{
}

int
AutoWrapBuffer::sync()
{
  // Held characters wait for their break point to be resolved.
  return outputBuffer->pubsync();
}

inline void
AutoWrapBuffer::flushOutgoing()
{
  if (outgoingLength == 1)
    outputBuffer->sputc(outgoing[0]);
  else if (outgoingLength > 1)
    outputBuffer->sputn(outgoing, static_cast<std::streamsize>(outgoingLength));
  outgoingLength = 0;
}

[[gnu::always_inline]] inline void
AutoWrapBuffer::emit(char c)
{
  if (outgoingLength == OUTGOING_LIMIT)
    flushOutgoing();
  outgoing[outgoingLength++] = c;
}

inline void
AutoWrapBuffer::emit(const char* chars, std::size_t length)
{
  // The subtraction cannot wrap, as outgoingLength never exceeds the limit. With 1000 characters
  // collected, 100 more flush the block first, which keeps the output in order.
  if (length > OUTGOING_LIMIT - outgoingLength)
    {
      flushOutgoing();
      if (length > OUTGOING_LIMIT)
        {
          outputBuffer->sputn(chars, static_cast<std::streamsize>(length));
          return;
        }
    }
  std::memcpy(outgoing + outgoingLength, chars, length);
  outgoingLength += length;
}

[[gnu::always_inline]] inline void
AutoWrapBuffer::passOn(char c, bool counted)
{
  if (pendingCount < 0)
    {
      emit(c);
      return;
    }
  pendingBuffer.push_back(c);
  if (!counted)
    return;
  // Tested before counting: at width 80 the 76th counted character, which would just fill a
  // continuation line after its four blanks, gives the break point up.
  bool tooLong = pendingCount >= lineWidth - 5;
  ++pendingCount;
  if (tooLong)
    {
      emit(pendingBuffer.data(), pendingBuffer.size());
      pendingBuffer.clear();
      pendingCount = -1;
    }
}

void
AutoWrapBuffer::resolveBreakPoint()
{
  if (pendingCount < 0)
    return;
  // At width 80, a cursor at 80 or more wraps. A leading blank is dropped, since the line break
  // replaces it; a leading tab is kept and runs from column 4 to 8, and pendingCount does not
  // include it.
  if (cursorPosition > lineWidth - 1)
    {
      emit("\n    ", 5);
      cursorPosition = 4;
      if (!pendingBuffer.empty())
        {
          std::size_t start = 0;
          if (pendingBuffer[0] == ' ')
            start = 1;
          emit(pendingBuffer.data() + start, pendingBuffer.size() - start);
          if (pendingBuffer[0] == '\t')
            cursorPosition = 8 + pendingCount;
          else
            cursorPosition = 4 + pendingCount - static_cast<int>(start);
        }
    }
  else
    emit(pendingBuffer.data(), pendingBuffer.size());
  pendingBuffer.clear();
  pendingCount = -1;
}

void
AutoWrapBuffer::setBreakPoint()
{
  resolveBreakPoint();
  pendingCount = 0;
  // An overlong run may have left the cursor past the margin; at width 80, column 95 becomes 15.
  // The test avoids division by zero.
  if (lineWidth > 0)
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
  // Newline is among these, so an unmatched quote stops suppressing break points at the end of its
  // line.
  if (!printable)
    inString = false;
  switch (ch)
    {
    case '\t':
      setBreakPoint();
      pendingBuffer.push_back(ch);
      cursorPosition = (cursorPosition / 8 + 1) * 8;
      break;
    case '\n':
      resolveBreakPoint();
      emit(ch);
      cursorPosition = 0;
      break;
    case '\033':
      inEscapeSequence = true;
      passOn(ch, false);
      break;
    case ' ':
      // The break point comes before the blank, so that wrapping can drop it; after an opening
      // bracket or comma it comes afterwards, leaving that character on the old line.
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
  // In a string, the second of two backslashes finds escaped set and clears it, so a quote after
  // the pair closes the string.
  escaped = inString && !escaped && ch == '\\';
}

std::streamsize
AutoWrapBuffer::xsputn(const char* s, std::streamsize n)
{
  for (std::streamsize i = 0; i < n; ++i)
    putChar(s[i]);
  flushOutgoing();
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
