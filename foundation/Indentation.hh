// A level of indentation for debugging dumps: writing it outputs two spaces
// per level.
#ifndef QUIVE_FOUNDATION_INDENTATION_HH
#define QUIVE_FOUNDATION_INDENTATION_HH

#include <iosfwd>

struct Indentation
{
  explicit Indentation(int level) : level(level) {}

  int level;
};

// Writes two spaces `level` times; nothing for a level of 0 or below.
std::ostream& operator<<(std::ostream& s, const Indentation& indentation);

#endif
