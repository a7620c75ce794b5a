// A renaming of sorts, labels and operators, as written in a module
// expression M * (...). Only the owner's side exists so far: module
// expressions hold and delete renamings; reading, applying and printing
// their mappings arrive with renamed modules.
#ifndef QUIVE_MODULES_RENAMING_HH
#define QUIVE_MODULES_RENAMING_HH

#include <iosfwd>

class Renaming
{
public:
  virtual ~Renaming() = default;
};

// The mappings in parentheses, separated by ", ".
std::ostream& operator<<(std::ostream& s, const Renaming* renaming);

#endif
