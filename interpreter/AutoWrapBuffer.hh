// A stream buffer that wraps long output lines for the terminal.
//
// It sits between an output stream and that stream's previous buffer. It has
// no put area, so every single character comes through overflow() and every
// string through xsputn(), which runs the same per-character steps without
// a virtual call per character. Blanks, tabs and
// the positions just after "(", ",", "[" and "{" are break points; the text
// written since the last break point is held back until the next break
// point or newline shows whether it crossed the right margin,
// in which case a newline and four blanks go in front of it. Nothing inside a
// double-quoted string is a break point, and ANSI escape sequences take no
// columns. A break point is given up once the text after it is too long to
// fit on a continuation line anyway.
//
// The held text waits in `text`, right after what has been decided, so that
// neither a break point given up nor one that fits copies it: only a wrap
// moves it, to put the newline in front. The commonest characters, plain
// ones, blanks and the break points after "(" and ",", are taken with the
// state in locals (putCommon).
#ifndef QUIVE_INTERPRETER_AUTO_WRAP_BUFFER_HH
#define QUIVE_INTERPRETER_AUTO_WRAP_BUFFER_HH

#include <cstddef>
#include <streambuf>
#include <vector>

class AutoWrapBuffer : public std::streambuf
{
public:
  AutoWrapBuffer(std::streambuf* outputBuffer, int lineWidth);

  void setLineWidth(int width) { lineWidth = width; }
  // The buffer that everything is finally written to.
  std::streambuf* getOutputBuffer() const { return outputBuffer; }
  int getLineWidth() const { return lineWidth; }

protected:
  int sync() override;
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
  // Decided text is handed on once this much has gathered, and at the end
  // of every call.
  static constexpr std::size_t FLUSH_AT = 1024;

  void putChar(char ch);
  // putChar over s up to end while the characters take its commonest
  // steps; where it stopped.
  const char* putCommon(const char* s, const char* end);
  void append(char c)
  {
    if (length == text.size())
      makeRoom(1);
    text[length++] = c;
  }
  void makeRoom(std::size_t n);
  // Hands on everything before the held text.
  void flushDecided();
  // Writes c, held after a pending break point or not; only counted
  // characters take a column.
  void passOn(char c, bool counted);
  void setBreakPoint();
  void resolveBreakPoint();
  // Puts the held text on a continuation line.
  void wrapHeld();

  std::streambuf* outputBuffer;
  int lineWidth;
  int cursorPosition = 0;
  bool prevBackQuote = false;
  bool escaped = false;
  bool inString = false;
  bool inEscapeSequence = false;
  // The columns the held text takes; -1 when no break point is pending.
  int pendingCount = -1;
  // Where the held text starts in `text`.
  std::size_t pendingStart = 0;
  // Decided text not yet handed on (none between calls), then the held
  // text.
  std::vector<char> text;
  std::size_t length = 0;
};

#endif
