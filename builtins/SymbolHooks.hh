// The op-hooks that built-in operators keep as symbol pointers: the first
// attachment needs a symbol of the hook's class, a later one the same
// symbol; a copy through a symbol map fills only the hooks not yet set.
#ifndef QUIVE_BUILTINS_SYMBOL_HOOKS_HH
#define QUIVE_BUILTINS_SYMBOL_HOOKS_HH

#include "core/Symbol.hh"
#include "core/SymbolMap.hh"
#include "foundation/Vector.hh"

template<class Class>
bool
attachSymbol(Class*& slot, Symbol* op)
{
  if (slot == nullptr)
    {
      slot = dynamic_cast<Class*>(op);
      return slot != nullptr;
    }
  return slot == op;
}

template<class Class>
void
copySymbol(Class*& slot, Class* original, SymbolMap* map)
{
  if (slot == nullptr && original != nullptr)
    slot = dynamic_cast<Class*>(map == nullptr ? original : map->translateSymbol(original));
}

// Appends the hook when it is set.
template<class Class>
void
listSymbol(const char* purpose, Class* slot, Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  if (slot != nullptr)
    {
      purposes.append(purpose);
      symbols.append(slot);
    }
}

#endif
