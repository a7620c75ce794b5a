// Printing a renaming.
#include "modules/Renaming.hh"

#include <ostream>

std::ostream&
operator<<(std::ostream& s, const Renaming*)
{
  return s << "()";
}
