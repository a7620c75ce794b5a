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
  putChar(traits_type::to_char_type(c));
  flushOutgoing();
  return c;
}

std::streamsize
AutoWrapBuffer::xsputn(const char* s, std::streamsize n)
{
  for (std::streamsize i = 0; i < n; ++i)
    {
      putChar(s[i]);
      // Long runs go on in pieces, so `outgoing` stays small.
      if (outgoing.size() >= OUTGOING_LIMIT)
        flushOutgoing();
    }
  flushOutgoing();
  return n;
}

void
AutoWrapBuffer::flushOutgoing()
{
  if (outgoing.empty())
    return;
  if (outgoing.size() == 1)
    outputBuffer->sputc(outgoing[0]);
  else
    outputBuffer->sputn(outgoing.data(), static_cast<std::streamsize>(outgoing.size()));
  outgoing.clear();
}

inline void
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
      pendingBuffer += ch;
      cursorPosition = (cursorPosition / 8 + 1) * 8;
      break;
    case '\n':
      resolveBreakPoint();
      outgoing += ch;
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

void
AutoWrapBuffer::passOn(char c, bool counted)
{
  if (pendingCount < 0)
    {
      outgoing += c;
      return;
    }
  pendingBuffer += c;
  if (!counted)
    return;
  bool tooLong = pendingCount >= lineWidth - 5;
  ++pendingCount;
  if (tooLong)
    {
      outgoing += pendingBuffer;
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
      outgoing.append("\n    ", 5);
      cursorPosition = 4;
      if (!pendingBuffer.empty())
        {
          std::string::size_type start = 0;
          if (pendingBuffer[0] == ' ')
            start = 1;
          outgoing.append(pendingBuffer, start, std::string::npos);
          if (pendingBuffer[0] == '\t')
            cursorPosition = 8 + pendingCount;
          else
            cursorPosition = 4 + pendingCount - static_cast<int>(start);
        }
    }
  else
    outgoing += pendingBuffer;
  pendingBuffer.clear();
  pendingCount = -1;
}
