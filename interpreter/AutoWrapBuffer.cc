// Line wrapping of terminal output.
#include "interpreter/AutoWrapBuffer.hh"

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

AutoWrapBuffer::int_type
AutoWrapBuffer::overflow(int_type c)
{
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return traits_type::eof();
  char ch = traits_type::to_char_type(c);
  if (inEscapeSequence)
    {
      passOn(ch, false);
      if (ch == 'm')
        inEscapeSequence = false;
      return c;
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
      pendingBuffer += ch;
      cursorPosition = (cursorPosition / 8 + 1) * 8;
      break;
    case '\n':
      resolveBreakPoint();
      outputBuffer->sputc(ch);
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
  return c;
}

void
AutoWrapBuffer::passOn(char c, bool counted)
{
  if (pendingCount < 0)
    {
      outputBuffer->sputc(c);
      return;
    }
  pendingBuffer += c;
  if (!counted)
    return;
  bool tooLong = pendingCount >= lineWidth - 5;
  ++pendingCount;
  if (tooLong)
    {
      outputBuffer->sputn(pendingBuffer.data(), static_cast<std::streamsize>(pendingBuffer.size()));
      pendingBuffer.clear();
      pendingCount = -1;
    }
}

void
AutoWrapBuffer::setBreakPoint()
{
  resolveBreakPoint();
  pendingCount = 0;
  if (lineWidth > 0)
    cursorPosition %= lineWidth;
}

void
AutoWrapBuffer::resolveBreakPoint()
{
  if (pendingCount < 0)
    return;
  if (cursorPosition > lineWidth - 1)
    {
      outputBuffer->sputn("\n    ", 5);
      cursorPosition = 4;
      if (!pendingBuffer.empty())
        {
          std::string::size_type start = 0;
          if (pendingBuffer[0] == ' ')
            start = 1;
          outputBuffer->sputn(pendingBuffer.data() + start,
                              static_cast<std::streamsize>(pendingBuffer.size() - start));
          if (pendingBuffer[0] == '\t')
            cursorPosition = 8 + pendingCount;
          else
            cursorPosition = 4 + pendingCount - static_cast<int>(start);
        }
    }
  else
    outputBuffer->sputn(pendingBuffer.data(), static_cast<std::streamsize>(pendingBuffer.size()));
  pendingBuffer.clear();
  pendingCount = -1;
}
