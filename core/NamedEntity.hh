// A thing with a name: the token code of its name (symbols, sorts, modules,
// variables). Printing a named entity writes the text of its name.
#ifndef QUIVE_CORE_NAMED_ENTITY_HH
#define QUIVE_CORE_NAMED_ENTITY_HH

#include <iosfwd>

class NamedEntity
{
public:
  explicit NamedEntity(int id) : name(id) {}

  int id() const { return name; }

private:
  int name;
};

// The text of the entity's name, or "(null)" for a null pointer.
std::ostream& operator<<(std::ostream& s, const NamedEntity* entity);

#endif
