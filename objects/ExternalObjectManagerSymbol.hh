// The constant that stands for a manager of external objects (sockets,
// nested interpreters). A message addressed to the constant itself is a
// request to the manager; a message addressed to one of the objects it
// made is offered to it through the context that registered the object.
//
// The protocol: a manager that answers true has taken the message, which
// leaves the configuration; its replies, at once or later from an
// event-loop callback, are buffered in the context (bufferMessage) under
// the name of the receiver, the request's sender. A manager that answers
// false has refused the message, which stays to be offered again. A
// manager registers a new object's name (addExternalObject) before
// replying with it and removes it (deleteExternalObject) when the object
// goes.
#ifndef QUIVE_OBJECTS_EXTERNAL_OBJECT_MANAGER_SYMBOL_HH
#define QUIVE_OBJECTS_EXTERNAL_OBJECT_MANAGER_SYMBOL_HH

#include <initializer_list>

#include "core/SymbolMap.hh"
#include "theories/free/FreeSymbol.hh"

class ObjectSystemRewritingContext;

class ExternalObjectManagerSymbol : public FreeSymbol
{
public:
  explicit ExternalObjectManagerSymbol(int id) : FreeSymbol(id, 0) {}

  // A message whose first argument is the manager constant.
  virtual bool acceptManagerMessage(DagNode* message, ObjectSystemRewritingContext& context) = 0;
  // A message whose first argument names one of the manager's objects.
  virtual bool acceptObjectMessage(DagNode* message, ObjectSystemRewritingContext& context) = 0;
  // The object's context is going away: the manager gives up the object
  // and its resources, and buffers nothing more for it.
  virtual void releaseExternalObject(DagNode* objectName) = 0;

protected:
  // What managers share. Their op-hooks are a table of entries with the
  // hook's `name` and the `member` of the manager that holds the symbol:
  // copying those still unset from another manager through a symbol map,
  // listing those set in the table's order, and whether all are set.
  template<typename Manager, typename Table>
  static void copyOpHookTable(Manager& manager, const Manager& original, const Table& table, SymbolMap* map);
  template<typename Manager, typename Table>
  static void
  listOpHookTable(const Manager& manager, const Table& table, Vector<const char*>& purposes, Vector<Symbol*>& symbols);
  template<typename Manager, typename Table>
  static bool opHookTableComplete(const Manager& manager, const Table& table);
  // Buffers replySymbol(arguments) in the context for the receiver.
  static void bufferReply(ObjectSystemRewritingContext& context,
                          DagNode* receiver,
                          Symbol* replySymbol,
                          std::initializer_list<DagNode*> arguments);
};

template<typename Manager, typename Table>
void
ExternalObjectManagerSymbol::copyOpHookTable(Manager& manager,
                                             const Manager& original,
                                             const Table& table,
                                             SymbolMap* map)
{
  for (const auto& h : table)
    {
      Symbol*& member = manager.*h.member;
      Symbol* source = original.*h.member;
      if (member == nullptr && source != nullptr)
        member = map == nullptr ? source : map->translateSymbol(source);
    }
}

template<typename Manager, typename Table>
void
ExternalObjectManagerSymbol::listOpHookTable(const Manager& manager,
                                             const Table& table,
                                             Vector<const char*>& purposes,
                                             Vector<Symbol*>& symbols)
{
  for (const auto& h : table)
    {
      if (Symbol* s = manager.*h.member)
        {
          purposes.append(h.name);
          symbols.append(s);
        }
    }
}

template<typename Manager, typename Table>
bool
ExternalObjectManagerSymbol::opHookTableComplete(const Manager& manager, const Table& table)
{
  for (const auto& h : table)
    {
      if (manager.*h.member == nullptr)
        return false;
    }
  return true;
}

#endif
