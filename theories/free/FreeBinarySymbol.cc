// Equational rewriting at free symbols of arity 2.
#include "theories/free/FreeBinarySymbol.hh"

// Reduces both arguments, left before right, and only then rewrites at the top through the
// inherited inline path, which the constructor selects with STANDARD_INLINE.
FreeBinarySymbol::FreeBinarySymbol(int id)
  : FreeSymbol(id, 2)
{
  setReductionKind(STANDARD_INLINE);
}

bool
FreeBinarySymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  DagNode** args = static_cast<FreeDagNode*>(subject)->inlineArguments();
  reduceArgument(args[0], context);
  reduceArgument(args[1], context);
  return rewriteInlineSubject(subject, context);
}
