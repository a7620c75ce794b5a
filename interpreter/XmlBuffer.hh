// A small streaming XML writer: elements are begun and ended in nesting
// order, each start tag followed by its attributes, and the text goes to
// the stream as it is made, one element per line, indented one blank per
// level.
//
// Invariant: `elementStack` holds the names of the open elements,
// innermost last, and `indentLevel` is their number; `startTagOpen` says
// that the innermost start tag still lacks its ">" (attributes may follow),
// so an element ended at once is written in the short form "<name .../>".
// The text is gathered in `pending` and handed to the stream after an end
// tag that leaves `flushLevel` or fewer elements open, when the stream is
// also flushed, and whenever `pending` has grown past PENDING_LIMIT. The
// destructor ends every open element and hands everything over, so the
// document is complete once the writer is gone.
//
// The document declares the encoding US-ASCII; attribute values are
// written so that any bytes make a well-formed document: the double
// quote, the ampersand and the less-than sign as entity references, tab,
// newline and carriage return and every character of 128 and above as
// character references (a valid UTF-8 sequence as its code point, any
// other byte as the Latin-1 character of its value), and the characters
// that XML cannot carry at all as the replacement character U+FFFD.
#ifndef QUIVE_INTERPRETER_XML_BUFFER_HH
#define QUIVE_INTERPRETER_XML_BUFFER_HH

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>

class XmlBuffer
{
public:
  // Writes the XML declaration line.
  XmlBuffer(std::ostream& output, int flushLevel);
  XmlBuffer(const XmlBuffer&) = delete;
  XmlBuffer& operator=(const XmlBuffer&) = delete;
  ~XmlBuffer();

  void beginElement(std::string_view name);
  void attribute(std::string_view name, std::string_view value);
  // The value's decimal text.
  void attribute(std::string_view name, std::int64_t value);
  // The prefix directly followed by the number in decimal ("n" 3 gives
  // "n3").
  void attribute(std::string_view name, std::string_view prefix, std::int64_t number);
  void endElement();

  int getIndentLevel() const { return indentLevel; }

  // Appends text as an attribute value, escaped as above.
  static void appendEscaped(std::string& s, std::string_view text);

private:
  static constexpr std::size_t PENDING_LIMIT = 1 << 16;

  void beginAttribute(std::string_view name);
  void handOver();

  std::ostream& output;
  std::string pending;
  int flushLevel;
  std::deque<std::string> elementStack;
  int indentLevel = 0;
  bool startTagOpen = false;
};

#endif
