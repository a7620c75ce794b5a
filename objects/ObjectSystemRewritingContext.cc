// ObjectSystemRewritingContext: external objects, buffered replies and
// what the collector must keep alive.
#include "objects/ObjectSystemRewritingContext.hh"

#include "objects/ExternalObjectManagerSymbol.hh"

// A manager's release may come back to delete the entry it releases, so
// each map is emptied before its managers are asked.
ObjectSystemRewritingContext::~ObjectSystemRewritingContext()
{
  for (ObjectMap* objects : {&externalObjects, &objectsInCreation})
    {
      ObjectMap released;
      // The loop walks `released`, so a callback that deletes the name it was given works on the
      // emptied member map and cannot invalidate the iterator here.
      released.swap(*objects);
      for (const auto& [name, manager] : released)
        manager->releaseExternalObject(name);
    }
}

void
ObjectSystemRewritingContext::bufferMessage(DagNode* objectName, DagNode* message)
{
  // The first reply for a name creates its list; later ones go behind it, which keeps the order of
  // arrival that getMessages hands on.
  incomingMessages[objectName].push_back(message);
}

void
ObjectSystemRewritingContext::addExternalObject(DagNode* objectName, ExternalObjectManagerSymbol* manager)
{
  externalObjects.emplace(objectName, manager);
}

void
ObjectSystemRewritingContext::deleteExternalObject(DagNode* objectName)
{
  externalObjects.erase(objectName);
}

void
ObjectSystemRewritingContext::addObjectInCreation(DagNode* objectName, ExternalObjectManagerSymbol* manager)
{
  objectsInCreation.emplace(objectName, manager);
}

void
ObjectSystemRewritingContext::deleteObjectInCreation(DagNode* objectName)
{
  objectsInCreation.erase(objectName);
}

bool
ObjectSystemRewritingContext::getMessages(DagNode* objectName, std::list<DagNode*>& messages)
{
  auto i = incomingMessages.find(objectName);
  if (i == incomingMessages.end())
    return false;
  // Splicing relinks the list nodes instead of copying them; the emptied entry is then erased, so
  // a second call for the same name returns false until another reply is buffered.
  messages.splice(messages.end(), i->second);
  incomingMessages.erase(i);
  return true;
}

int
ObjectSystemRewritingContext::nrBufferedMessages() const
{
  std::size_t n = 0;
  for (const auto& entry : incomingMessages)
    n += entry.second.size();
  return static_cast<int>(n);
}

bool
ObjectSystemRewritingContext::offerMessageExternally(DagNode* target, DagNode* message)
{
  auto i = externalObjects.find(target);
  // Registration decides before the symbol does: once the name is found, its manager's refusal is
  // final and the target is not tried as a manager constant.
  if (i != externalObjects.end())
    return i->second->acceptObjectMessage(message, *this);
  if (ExternalObjectManagerSymbol* manager = dynamic_cast<ExternalObjectManagerSymbol*>(target->symbol()))
    return manager->acceptManagerMessage(message, *this);
  return false;
}

void
ObjectSystemRewritingContext::markReachableNodes()
{
  for (const ObjectMap* objects : {&externalObjects, &objectsInCreation})
    {
      // Names in creation are marked as well, since the map still compares against them when the
      // manager deletes or releases the entry.
      for (const auto& entry : *objects)
        entry.first->mark();
    }
  for (const auto& [name, messages] : incomingMessages)
    {
      name->mark();
      for (DagNode* m : messages)
        m->mark();
    }
  RewritingContext::markReachableNodes();
}
