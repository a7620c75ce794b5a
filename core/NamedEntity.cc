// Printing names.
#include "core/NamedEntity.hh"

#include <ostream>

#include "foundation/Token.hh"

// Writes an entity's name from its token code, and accepts null pointers.
std::ostream&
operator<<(std::ostream& s, const NamedEntity* entity)
{
  if (entity == nullptr)
    return s << "(null)";
  return s << Token::name(entity->id());
}
