// A source position: one global line number, or a pseudo position
// (-1 automatic, -2 meta-level, -3 command line). Printing goes through a
// position printer that the interpreter's file table installs at start-up;
// until then a plain form is printed, which is what unit tests see.
#ifndef QUIVE_FOUNDATION_LINE_NUMBER_HH
#define QUIVE_FOUNDATION_LINE_NUMBER_HH

#include <iosfwd>

class LineNumber
{
public:
  enum PseudoPosition
  {
    AUTOMATIC = -1,
    METALEVEL = -2,
    COMMAND_LINE = -3
  };
  using PositionPrinter = void (*)(std::ostream& s, int lineNumber);

  LineNumber(int lineNumber = AUTOMATIC) : lineNumber(lineNumber) {}

  int getLineNumber() const { return lineNumber; }
  void setLineNumber(int newLineNumber) { lineNumber = newLineNumber; }

  // Installs the printer used by operator<<; null restores the plain form.
  static void setPositionPrinter(PositionPrinter printer);
  static PositionPrinter getPositionPrinter();

private:
  int lineNumber;
};

std::ostream& operator<<(std::ostream& s, const LineNumber& lineNumber);

#endif
