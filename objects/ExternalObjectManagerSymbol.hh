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
};

#endif
