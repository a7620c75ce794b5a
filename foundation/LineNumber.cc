// Output of source positions through the installed position printer.
#include "foundation/LineNumber.hh"

#include <ostream>

namespace
{
// One printer for the whole process; null selects the plain form.
LineNumber::PositionPrinter positionPrinter = nullptr;
}

void
LineNumber::setPositionPrinter(PositionPrinter printer)
{
  positionPrinter = printer;
}

LineNumber::PositionPrinter
LineNumber::getPositionPrinter()
{
  return positionPrinter;
}

std::ostream&
operator<<(std::ostream& s, const LineNumber& lineNumber)
{
  int n = lineNumber.getLineNumber();
  if (positionPrinter != nullptr)
    positionPrinter(s, n);
  else if (n == LineNumber::COMMAND_LINE)
    s << "<command line>";
  else if (n == LineNumber::METALEVEL)
    s << "<metalevel>";
  else if (n == LineNumber::AUTOMATIC)
    s << "<automatic>";
  else
    s << "line " << n;
  return s;
}
