// Free constants: rewriting and the shared constant dag.
#include "theories/free/FreeNullarySymbol.hh"

FreeNullarySymbol::FreeNullarySymbol(int id)
  : FreeSymbol(id, 0)
{
  setReductionKind(STANDARD_INLINE);
}

bool
FreeNullarySymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  return rewriteInlineSubject(subject, context);
}

void
FreeNullarySymbol::reset()
{
  // Drops the shared dag, so the next getConstantDag call makes a new one.
  setNode(nullptr);
  FreeSymbol::reset();
}

DagNode*
FreeNullarySymbol::makeConstantDag()
{
  FreeDagNode* d = new FreeDagNode(this, getSortDiagram()[0]);
  // With no arguments to reduce, the node is marked reduced before it is shared.
  d->setReduced();
  setNode(d);
  return d;
}
