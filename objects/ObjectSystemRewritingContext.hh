// The rewriting context of every top-level command, below the interpreter's
// user-level context: a core context with the object-system mode, which
// says whether configurations of objects and messages are rewritten object
// by object (FAIR_OBJECTS, set by frewrite) and whether external objects
// take part (EXTERNAL_OBJECTS, set by erewrite). Every other context,
// subcontexts included, is PLAIN.
#ifndef QUIVE_OBJECTS_OBJECT_SYSTEM_REWRITING_CONTEXT_HH
#define QUIVE_OBJECTS_OBJECT_SYSTEM_REWRITING_CONTEXT_HH

#include "core/RewritingContext.hh"

class ObjectSystemRewritingContext : public RewritingContext
{
public:
  enum Mode
  {
    PLAIN,
    FAIR_OBJECTS,
    EXTERNAL_OBJECTS
  };

  explicit ObjectSystemRewritingContext(DagNode* root) : RewritingContext(root), mode(PLAIN) {}

  Mode getObjectMode() const { return mode; }
  void setObjectMode(Mode newMode) { mode = newMode; }

  void markReachableNodes() override;

private:
  Mode mode;
};

#endif
