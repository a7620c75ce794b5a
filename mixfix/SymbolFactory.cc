// The table of symbol classes.
#include "mixfix/SymbolFactory.hh"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Diagnostics.hh"
#include "mixfix/SymbolType.hh"

namespace
{
// Kinds whose symbols are ordinary operators that the module itself treats
// specially; the records only give their arity.
const SymbolClass moduleKinds[] = {
  {.name = "SystemTrue", .kind = SymbolType::SYSTEM_TRUE, .arity = 0, .create = nullptr},
  {.name = "SystemFalse", .kind = SymbolType::SYSTEM_FALSE, .arity = 0, .create = nullptr},
  {.name = "Bubble", .kind = SymbolType::BUBBLE, .arity = SymbolClass::ANY_ARITY, .create = nullptr},
};

// A few dozen records, looked up once per new symbol.
std::vector<const SymbolClass*>&
records()
{
  // Built on the first call, so the table is ready however early a record is added. The module's
  // own records go in first, and remove() and clear() rely on their holding the leading positions.
  static std::vector<const SymbolClass*> table = [] {
    std::vector<const SymbolClass*> own;
    for (const SymbolClass& c : moduleKinds)
      own.push_back(&c);
    return own;
  }();
  return table;
}

// Does not return, which is why replace() can end in a call to it without a return value. It also
// copes with a null name, as add() may pass such a record.
[[noreturn]] void
refuse(const SymbolClass& record, const char* problem)
{
  std::string text = "symbol class ";
  text += record.name == nullptr ? "(unnamed)" : record.name;
  text += problem;
  fatalInternalError(text.c_str());
}

// Whether the record's kind and name agree with the kinds of SymbolType.
bool
knownClass(const SymbolClass& record)
{
  if (record.name == nullptr || *record.name == '\0')
    return false;
  // A kind with a special name accepts that name only. Any other kind must be STANDARD or
  // SORT_TEST, and then a special name such as "FloatSymbol" is refused.
  if (const char* special = SymbolType::specialName(record.kind))
    return std::strcmp(special, record.name) == 0;
  return (record.kind == SymbolType::STANDARD || record.kind == SymbolType::SORT_TEST) &&
    classifySpecialName(record.name) == 0;
}
}  // namespace

void
SymbolFactory::add(const SymbolClass& record)
{
  // This check comes first because find() compares names and needs one that is not null.
  if (!knownClass(record))
    refuse(record, " is unknown: its name and kind disagree");
  if (record.create == nullptr)
    refuse(record, " has no creator");
  if (find(record.name) != nullptr)
    refuse(record, " is registered twice");
  // Many classes share STANDARD, so only the other kinds are limited to one record each.
  if (record.kind != SymbolType::STANDARD && findKind(record.kind) != nullptr)
    refuse(record, " is registered for a kind that has a class already");
  records().push_back(&record);
}

const SymbolClass&
SymbolFactory::replace(const SymbolClass& record)
{
  for (const SymbolClass*& c : records())
    {
      if (std::strcmp(c->name, record.name) == 0)
        {
          if (c->kind != record.kind)
            refuse(record, " is replaced by a record of another kind");
          // Refers to the old record itself, not to the table slot, so it still names the old one
          // after the slot is overwritten. The new record keeps the old position.
          const SymbolClass& replaced = *c;
          c = &record;
          return replaced;
        }
    }
  refuse(record, " is replaced but was never registered");
}

const SymbolClass*
SymbolFactory::remove(const char* name)
{
  std::vector<const SymbolClass*>& table = records();
  // Starting behind the module's own records means that asking for "Bubble" finds nothing and
  // gives null.
  for (auto i = table.begin() + std::size(moduleKinds); i != table.end(); ++i)
    {
      if (std::strcmp((*i)->name, name) == 0)
        {
          const SymbolClass* removed = *i;
          table.erase(i);
          return removed;
        }
    }
  return nullptr;
}

void
SymbolFactory::clear()
{
  // The table never gets shorter than the module's own records, so this only cuts off what was
  // added.
  records().resize(std::size(moduleKinds));
}

const SymbolClass*
SymbolFactory::find(const char* name)
{
  for (const SymbolClass* c : records())
    {
      if (std::strcmp(c->name, name) == 0)
        return c;
    }
  return nullptr;
}

const SymbolClass*
SymbolFactory::findKind(int kind)
{
  // STANDARD does not identify one class; such classes are found by name.
  if (kind == SymbolType::STANDARD)
    return nullptr;
  for (const SymbolClass* c : records())
    {
      if (c->kind == kind)
        return c;
    }
  return nullptr;
}
