// The streaming XML writer: the declaration, short and long element forms
// with their indentation, the destructor closing what is open, flushing
// after elements at or above the flush level, and the escapes that keep
// any bytes well-formed under the US-ASCII declaration.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "interpreter/XmlBuffer.hh"

namespace
{
const std::string declaration = "<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"yes\"?>\n";

// A string stream that counts its flushes.
class CountingBuffer : public std::stringbuf
{
public:
  int sync() override
  {
    ++flushes;
    return std::stringbuf::sync();
  }

  int flushes = 0;
};

std::string
escaped(const std::string& text)
{
  std::string s;
  XmlBuffer::appendEscaped(s, text);
  return s;
}
}  // namespace

TEST(XmlBufferTest, NothingButTheDeclarationWithoutElements)
{
  std::ostringstream s;
  {
    XmlBuffer buffer(s, 1);
  }
  EXPECT_EQ(s.str(), declaration);
}

TEST(XmlBufferTest, ElementsNestOneBlankPerLevelAndEmptyOnesAreShort)
{
  std::ostringstream s;
  {
    XmlBuffer buffer(s, 1);
    buffer.beginElement("root");
    buffer.beginElement("empty");
    buffer.attribute("name", "value");
    buffer.attribute("count", std::int64_t{-42});
    buffer.endElement();
    buffer.beginElement("outer");
    buffer.attribute("id", "n", 7);
    buffer.beginElement("inner");
    buffer.endElement();
    EXPECT_EQ(buffer.getIndentLevel(), 2);
    buffer.endElement();
    buffer.endElement();
    EXPECT_EQ(buffer.getIndentLevel(), 0);
  }
  EXPECT_EQ(s.str(),
            declaration +
              "<root>\n"
              " <empty name=\"value\" count=\"-42\"/>\n"
              " <outer id=\"n7\">\n"
              "  <inner/>\n"
              " </outer>\n"
              "</root>\n");
}

TEST(XmlBufferTest, TheDestructorEndsEveryOpenElement)
{
  std::ostringstream s;
  {
    XmlBuffer buffer(s, 1);
    buffer.beginElement("root");
    buffer.beginElement("a");
    buffer.beginElement("b");
  }
  EXPECT_EQ(s.str(), declaration + "<root>\n <a>\n  <b/>\n </a>\n</root>\n");

  std::ostringstream t;
  {
    XmlBuffer buffer(t, 1);
    buffer.beginElement("root");
  }
  EXPECT_EQ(t.str(), declaration + "<root/>\n");
}

TEST(XmlBufferTest, FlushesAfterElementsThatLeaveAtMostTheFlushLevelOpen)
{
  CountingBuffer counter;
  std::ostream s(&counter);
  XmlBuffer buffer(s, 1);
  buffer.beginElement("root");
  buffer.beginElement("command");
  buffer.beginElement("term");
  buffer.beginElement("term");
  buffer.endElement();
  buffer.endElement();
  EXPECT_EQ(counter.flushes, 0) << "elements below the command level do not flush";
  buffer.endElement();
  EXPECT_EQ(counter.flushes, 1);
  buffer.beginElement("command");
  buffer.endElement();
  EXPECT_EQ(counter.flushes, 2);
  buffer.endElement();
  EXPECT_EQ(counter.flushes, 3);
}

TEST(XmlBufferTest, AttributeValuesAreEscaped)
{
  struct Case
  {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
    {"plain _+_ text", "plain _+_ text"},
    {"\"q\"&<a>", "&quot;q&quot;&amp;&lt;a>"},
    {"it's > that", "it's > that"},
    // Characters that attribute normalisation would turn into blanks.
    {"a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
    // Control characters, which XML 1.0 cannot carry at all.
    {"x\x01y\x1f", "x&#65533;y&#65533;"},
    // UTF-8 sequences of two, three and four bytes.
    {"caf\xc3\xa9", "caf&#233;"},
    {"\xe2\x82\xac", "&#8364;"},
    {"\xf0\x9f\x99\x82!", "&#128578;!"},
    // Bytes that are no UTF-8 stand for the Latin-1 character of their
    // value: a lone byte, a truncated sequence, a stray continuation byte,
    // an overlong form, an encoded surrogate, a value above U+10FFFF.
    {"latin\xe9", "latin&#233;"},
    {"\xe2\x82 ", "&#226;&#130; "},
    {"\x80", "&#128;"},
    {"\xc0\xaf", "&#192;&#175;"},
    {"\xed\xa0\x80", "&#237;&#160;&#128;"},
    {"\xf4\x90\x80\x80", "&#244;&#144;&#128;&#128;"},
    // Noncharacters that XML excludes.
    {"\xef\xbf\xbf", "&#65533;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(escaped(c.text), c.expected) << c.text;
}

TEST(XmlBufferTest, PrefixesAreEscapedToo)
{
  std::ostringstream s;
  {
    XmlBuffer buffer(s, 1);
    buffer.beginElement("e");
    buffer.attribute("id", "<&", 12);
  }
  EXPECT_EQ(s.str(), declaration + "<e id=\"&lt;&amp;12\"/>\n");
}
