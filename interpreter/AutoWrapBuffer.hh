// A stream buffer that wraps long output lines for the terminal.
//
// It sits between an output stream and that stream's previous buffer. It has
// no put area, so every single character comes through overflow() and every
// string through xsputn(), which runs the same per-character steps without
// a virtual call per character. Blanks, tabs and
// the positions just after "(", ",", "[" and "{" are break points; the text
// written since the last break point is held back in `pendingBuffer` until
// the next break point or newline shows whether it crossed the right margin,
// in which case a newline and four blanks go in front of it. Nothing inside a
// double-quoted string is a break point, and ANSI escape sequences take no
// columns. A break point is given up once the text after it is too long to
// fit on a continuation line anyway.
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
  static constexpr std::size_t OUTGOING_LIMIT = 1024;

  // The steps for one character; what goes on to `outputBuffer` is
  // collected in `outgoing` and handed over by flushOutgoing().
  void putChar(char ch);
  void emit(char c);
  void emit(const char* chars, std::size_t length);
  void flushOutgoing();
  // Writes c now, or holds it after a pending break point; only counted
  // characters take a column.
  void passOn(char c, bool counted);
  void setBreakPoint();
  void resolveBreakPoint();

  std::streambuf* outputBuffer;
  int lineWidth;
  int cursorPosition = 0;
  bool prevBackQuote = false;
  bool escaped = false;
  bool inString = false;
  bool inEscapeSequence = false;
  std::vector<char> pendingBuffer;
  int pendingCount = -1;
  // Characters decided on but not yet written to `outputBuffer`; none
  // between calls.
  std::size_t outgoingLength = 0;
  char outgoing[OUTGOING_LIMIT];
};

#endif
