// The rewriting context of every top-level command, below the interpreter's
// user-level context: a core context with the object-system mode, the
// external objects that exist during the command, and the replies from
// outside that wait for their objects.
//
// The mode says whether configurations of objects and messages are
// rewritten object by object (FAIR_OBJECTS, set by frewrite) and whether
// external objects take part (EXTERNAL_OBJECTS, set by erewrite); every
// other context, subcontexts included, is PLAIN and has no external
// objects. Both maps are keyed by name dags under the dag order, so that
// equal names held in different nodes denote the same entry; every name
// and every buffered message is a root while the context lives. When the
// context goes, each external object's manager is asked to release it.
#ifndef QUIVE_OBJECTS_OBJECT_SYSTEM_REWRITING_CONTEXT_HH
#define QUIVE_OBJECTS_OBJECT_SYSTEM_REWRITING_CONTEXT_HH

#include <list>
#include <map>

#include "core/DagNode.hh"
#include "core/RewritingContext.hh"

class ExternalObjectManagerSymbol;

class ObjectSystemRewritingContext : public RewritingContext
{
public:
  enum Mode
  {
    PLAIN,
    FAIR_OBJECTS,
    EXTERNAL_OBJECTS
  };

  struct dagNodeLt
  {
    bool operator()(const DagNode* a, const DagNode* b) const { return a->compare(b) < 0; }
  };

  explicit ObjectSystemRewritingContext(DagNode* root) : RewritingContext(root), mode(PLAIN) {}
  ~ObjectSystemRewritingContext() override;

  Mode getObjectMode() const { return mode; }
  void setObjectMode(Mode newMode) { mode = newMode; }

  // Files a reply under the name of the object that is to receive it.
  void bufferMessage(DagNode* objectName, DagNode* message);
  // Records an external object; an equal name keeps its first manager.
  void addExternalObject(DagNode* objectName, ExternalObjectManagerSymbol* manager);
  void deleteExternalObject(DagNode* objectName);
  // An object whose creation a manager has begun but not yet answered: it
  // receives no messages, but is released with the context like the
  // others, so that no reply can be buffered in a context that is gone.
  void addObjectInCreation(DagNode* objectName, ExternalObjectManagerSymbol* manager);
  void deleteObjectInCreation(DagNode* objectName);
  // Moves the replies waiting for the name, in their order, to the end of
  // `messages`; false (and nothing moved) when none wait.
  bool getMessages(DagNode* objectName, std::list<DagNode*>& messages);
  // The number of replies still waiting for their objects.
  int nrBufferedMessages() const;
  // Offers a message for an object that is not in the configuration to
  // the manager of the external object of that name, or, when the target
  // is a manager constant, to that manager; true when it was taken.
  bool offerMessageExternally(DagNode* target, DagNode* message);

  void markReachableNodes() override;

private:
  using ObjectMap = std::map<DagNode*, ExternalObjectManagerSymbol*, dagNodeLt>;
  using MessageMap = std::map<DagNode*, std::list<DagNode*>, dagNodeLt>;

  Mode mode;
  ObjectMap externalObjects;
  ObjectMap objectsInCreation;
  MessageMap incomingMessages;
};

#endif
