// Equational rewriting at free symbols of arity 3.
#include "theories/free/FreeTernarySymbol.hh"

// Reduces the three arguments from left to right before rewriteInlineSubject is given the subject,
// so equations at the top are tried over arguments already handled.
FreeTernarySymbol::FreeTernarySymbol(int id)
  : FreeSymbol(id, 3)
{
  setReductionKind(STANDARD_INLINE);
}

bool
FreeTernarySymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  DagNode** args = static_cast<FreeDagNode*>(subject)->inlineArguments();
  reduceArgument(args[0], context);
  reduceArgument(args[1], context);
  reduceArgument(args[2], context);
  return rewriteInlineSubject(subject, context);
}
