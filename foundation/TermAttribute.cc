// Escape sequences of the terminal attributes.
#include "foundation/TermAttribute.hh"

#include <ostream>

// Streaming an attribute looks its index up in a table of escape sequences, once the colour flag
// and the index range have been checked.
bool TermAttribute::colourEnabled = false;

namespace
{
// Entries follow the order of Index, RESET first; an enumerator added without an entry here would
// read a null pointer.
const char* const sequences[TermAttribute::NR_ATTRIBUTES] = {
  "\033[0m", "\033[1m", "\033[2m", "\033[4m", "\033[5m", "\033[7m", "\033[8m",
  "\033[30m", "\033[31m", "\033[32m", "\033[33m", "\033[34m", "\033[35m", "\033[36m", "\033[37m",
  "\033[40m", "\033[41m", "\033[42m", "\033[43m", "\033[44m", "\033[45m", "\033[46m", "\033[47m"
};
}

const char*
TermAttribute::escapeSequence(int index)
{
  if (!colourEnabled || index < 0 || index >= NR_ATTRIBUTES)
    return "";
  return sequences[index];
}

const char*
TermAttribute::escapeSequence() const
{
  return escapeSequence(index);
}

std::ostream&
operator<<(std::ostream& s, TermAttribute attribute)
{
  return s << attribute.escapeSequence();
}
