// The streaming XML writer.
#include "interpreter/XmlBuffer.hh"

#include <ostream>

#include "foundation/NumberText.hh"

namespace
{
// Turns begin, attribute and end calls into indented XML text, which collects in one string and
// goes to the stream in larger pieces. A start tag stays unfinished after beginElement so that
// attributes can still join it, and the next beginElement or endElement decides how it closes.
// Attribute calls therefore belong directly after the beginElement they describe, before any child
// begins; the caller keeps that order. Attribute values given as text pass through an escaper that
// yields pure ASCII, while element and attribute names are appended just as they are given.
constexpr std::uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

void
appendCharacterReference(std::string& s, std::uint32_t codePoint)
{
  s += "&#";
  s += formatInt64(codePoint);
  s += ';';
}

// The code point of the UTF-8 sequence at text[i], with its length in
// bytes; length 0 when the bytes there are not a valid sequence (a stray
// continuation byte, a truncated sequence, an overlong form, a surrogate
// or a value above U+10FFFF).
std::uint32_t
decodeUtf8(std::string_view text, std::size_t i, int& length)
{
  // Zero stands until the whole sequence has been accepted, so every early return reports failure
  // through length; the returned 0 alone does not.
  length = 0;
  unsigned char lead = static_cast<unsigned char>(text[i]);
  int n;
  std::uint32_t codePoint;
  std::uint32_t smallest;
  // Lead bytes 0xC0 and 0xC1 could start only overlong forms, and those above 0xF4 only values
  // beyond U+10FFFF, so they are refused together with stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2, codePoint = lead & 0x1F, smallest = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3, codePoint = lead & 0x0F, smallest = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4, codePoint = lead & 0x07, smallest = 0x10000;
  else
    return 0;
  if (text.size() - i < static_cast<std::size_t>(n))
    return 0;
  for (int j = 1; j < n; ++j)
    {
      unsigned char c = static_cast<unsigned char>(text[i + j]);
      if ((c & 0xC0) != 0x80)
        return 0;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
      // 0x20AC.
      codePoint = (codePoint << 6) | (c & 0x3F);
    }
  // The lead byte does not exclude every bad value: E0 80 80 decodes to 0, below the smallest
  // value 0x800 that needs three bytes.
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  length = n;
  return codePoint;
}
}  // namespace

XmlBuffer::XmlBuffer(std::ostream& output, int flushLevel) : output(output), flushLevel(flushLevel)
{
  pending = "<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"yes\"?>\n";
}

XmlBuffer::~XmlBuffer()
{
  while (indentLevel > 0)
    endElement();
  handOver();
  output.flush();
}

void
XmlBuffer::handOver()
{
  output.write(pending.data(), static_cast<std::streamsize>(pending.size()));
  pending.clear();
}

void
XmlBuffer::beginElement(std::string_view name)
{
  if (startTagOpen)
    pending += ">\n";
  pending.append(static_cast<std::size_t>(indentLevel), ' ');
  pending += '<';
  pending += name;
  startTagOpen = true;
  ++indentLevel;
  // The stack keeps its own copy of the name, since the caller's view may be gone by the time the
  // end tag is written.
  elementStack.emplace_back(name);
}

void
XmlBuffer::beginAttribute(std::string_view name)
{
  pending += ' ';
  pending += name;
  pending += "=\"";
}

void
XmlBuffer::attribute(std::string_view name, std::string_view value)
{
  beginAttribute(name);
  appendEscaped(pending, value);
  pending += '"';
}

void
XmlBuffer::attribute(std::string_view name, std::int64_t value)
{
  beginAttribute(name);
  pending += formatInt64(value);
  pending += '"';
}

void
XmlBuffer::attribute(std::string_view name, std::string_view prefix, std::int64_t number)
{
  beginAttribute(name);
  appendEscaped(pending, prefix);
  pending += formatInt64(number);
  pending += '"';
}

void
XmlBuffer::endElement()
{
  // Lowered first, so that the end tag gets the same indentation as its start tag and the flush
  // test below counts only the elements still open.
  --indentLevel;
  if (startTagOpen)
    {
      pending += "/>\n";
      startTagOpen = false;
    }
  else
    {
      pending.append(static_cast<std::size_t>(indentLevel), ' ');
      pending += "</";
      pending += elementStack.back();
      pending += ">\n";
    }
  elementStack.pop_back();
  if (flushLevel >= indentLevel)
    {
      handOver();
      output.flush();
    }
  else if (pending.size() >= PENDING_LIMIT)
    handOver();
}

void
XmlBuffer::appendEscaped(std::string& s, std::string_view text)
{
  std::size_t plainStart = 0;
  std::size_t i = 0;
  while (i < text.size())
    {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x20 && c < 0x80 && c != '"' && c != '&' && c != '<')
        {
          ++i;
          continue;
        }
      s.append(text, plainStart, i - plainStart);
      int length = 1;
      if (c == '"')
        s += "&quot;";
      else if (c == '&')
        s += "&amp;";
      else if (c == '<')
        s += "&lt;";
      else if (c == '\t' || c == '\n' || c == '\r')
        appendCharacterReference(s, c);
      else if (c < 0x20)
        appendCharacterReference(s, REPLACEMENT_CHARACTER);
      else
        {
          std::uint32_t codePoint = decodeUtf8(text, i, length);
          if (length == 0)
            {
              // Only the one bad byte is consumed and decoding resumes right after it: E9 followed
              // by "a" gives "&#233;a".
              length = 1;
              codePoint = c;
            }
          else if (codePoint == 0xFFFE || codePoint == 0xFFFF)
            codePoint = REPLACEMENT_CHARACTER;
          appendCharacterReference(s, codePoint);
        }
      i += static_cast<std::size_t>(length);
      plainStart = i;
    }
  s.append(text, plainStart, text.size() - plainStart);
}
