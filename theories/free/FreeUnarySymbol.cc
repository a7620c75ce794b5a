// Equational rewriting at free symbols of arity 1.
#include "theories/free/FreeUnarySymbol.hh"

// Reduces the one argument first, then passes the subject to rewriteInlineSubject and returns its
// answer; the constructor selects the STANDARD_INLINE reduction kind.
FreeUnarySymbol::FreeUnarySymbol(int id)
  : FreeSymbol(id, 1)
{
  setReductionKind(STANDARD_INLINE);
}

bool
FreeUnarySymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  DagNode** args = static_cast<FreeDagNode*>(subject)->inlineArguments();
  reduceArgument(args[0], context);
  return rewriteInlineSubject(subject, context);
}
