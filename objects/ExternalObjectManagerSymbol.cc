// What the managers of external objects share.
#include "objects/ExternalObjectManagerSymbol.hh"

#include "objects/ObjectSystemRewritingContext.hh"

// Passes the arguments on in the order listed, so their number has to match the arity of
// replySymbol; the receiver only files the message and is not added to them.
void
ExternalObjectManagerSymbol::bufferReply(ObjectSystemRewritingContext& context,
                                         DagNode* receiver,
                                         Symbol* replySymbol,
                                         std::initializer_list<DagNode*> arguments)
{
  Vector<DagNode*> args(static_cast<int>(arguments.size()));
  int i = 0;
  for (DagNode* a : arguments)
    args[i++] = a;
  context.bufferMessage(receiver, replySymbol->createDagNode(args));
}
