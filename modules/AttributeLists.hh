// Reading the token lists of operator attributes (gather and format) as
// both operator declarations and renaming mappings give them. A bad entry
// warns and drops the whole attribute: the list is left empty.
#ifndef QUIVE_MODULES_ATTRIBUTE_LISTS_HH
#define QUIVE_MODULES_ATTRIBUTE_LISTS_HH

#include "foundation/Token.hh"
#include "foundation/Vector.hh"

class AttributeLists
{
public:
  // Appends the gather codes of the letters e, E and &; false after the
  // warning for any other token.
  static bool readGather(const Vector<Token>& gather, Vector<int>& codes);
  // Appends the token codes of the format words; false after the warning
  // for a word that is not one.
  static bool readFormat(const Vector<Token>& format, Vector<int>& codes);
  // The warning for a bad entry of a list attribute.
  static void warnBadValue(const Token& t, const char* attribute);
};

#endif
