// Output of Indentation.
#include "foundation/Indentation.hh"

#include <ostream>

// Answers the same stream, so dump text can be chained after it.
std::ostream&
operator<<(std::ostream& s, const Indentation& indentation)
{
  for (int i = 0; i < indentation.level; ++i)
    s << "  ";
  return s;
}
