// Interpreter operations whose subsystems are not built yet.
//
// Each gives one warning, at the current line, and has no other effect, so
// that the command loop goes on. An operation leaves this file when the
// code that implements it arrives.
#include <iostream>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/Lexer.hh"

namespace
{
void
notAvailable(const char* what, int position = lineNumber)
{
  IssueWarning(LineNumber(position) << ": " << what << " not available yet.");
}
}



