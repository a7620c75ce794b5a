// The one step by which every built-in operator rewrites a redex to the
// result it computed: the trace hooks see a built-in equational step, the
// redex cell becomes the result, so that every parent sees it, and one
// equational rewrite is counted. An abort asked for while the step is
// traced leaves the redex as it was and counts nothing.
#ifndef QUIVE_BUILTINS_BUILT_IN_REPLACEMENT_HH
#define QUIVE_BUILTINS_BUILT_IN_REPLACEMENT_HH

#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "core/RewritingContext.hh"

// The general form: `rebuild(subject)` turns the redex cell into the
// result (by cloning a dag over it or by constructing a node in it). The
// trace hooks may enter the debugger, whose commands may collect garbage:
// `made`, a result dag that nothing else holds yet, is kept alive while
// they run.
template<class Rebuild>
inline bool
builtInRewrite(DagNode* subject, RewritingContext& context, Rebuild rebuild, DagNode* made = nullptr)
{
  bool trace = RewritingContext::traceNeeded;
  if (trace)
    {
      DagRoot keep(made);
      context.traceBeforeEquation(subject, nullptr, RewritingContext::BUILTIN);
      if (context.traceAbort())
        return false;
    }
  rebuild(subject);
  context.incrementEqCount();
  if (trace)
    context.traceAfterEquation(subject);
  return true;
}

// The redex becomes a clone of `result`.
inline bool
builtInReplace(DagNode* subject, RewritingContext& context, DagNode* result)
{
  return builtInRewrite(subject, context, [result](DagNode* s) { result->overwriteWithClone(s); }, result);
}

#endif
