// The counter.
#include "builtins/CounterSymbol.hh"

#include <cstring>

#include "builtins/SuccSymbol.hh"
#include "core/memory/DagRoot.hh"
#include "core/RewritingContext.hh"

// Hands out successive naturals through rule rewriting, with currentValue as the only state a
// rewrite changes. Equational rewriting goes straight to the free theory, past the number
// operator's own version. Saved values form a stack, so nested saves are undone in reverse order.
CounterSymbol::CounterSymbol(int id)
  : NumberOpSymbol(id, 0)
{
}

bool
CounterSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "CounterSymbol") == 0)
    return true;
  return NumberOpSymbol::attachIdHook(purpose, data);
}

bool
CounterSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("CounterSymbol");
  data.expandTo(data.length() + 1);
  return NumberOpSymbol::listIdHooks(purposes, data);
}

bool
CounterSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  return FreeSymbol::eqRewrite(subject, context);
}

DagNode*
CounterSymbol::ruleRewrite(DagNode* subject, RewritingContext& context)
{
  if (!hooks.ready())
    return FreeSymbol::ruleRewrite(subject, context);
  bool trace = RewritingContext::traceNeeded;
  if (trace)
    {
      context.traceBeforeRule(subject, nullptr);
      // Leaving here, before the value is used, means an aborted step neither consumes a number
      // nor counts a rewrite.
      if (context.traceAbort())
        return nullptr;
    }
  // The dag is built before the increment, so a fresh counter yields 0 and holds 1 afterwards.
  DagNode* result = hooks.getSuccSymbol()->makeNaturalDag(currentValue);
  ++currentValue;
  if (trace)
    {
      // The debugger's commands may collect garbage before the caller
      // links the result in.
      DagRoot keep(result);
      context.traceAfterRule(result);
    }
  context.incrementRlCount();
  return result;
}

void
CounterSymbol::resetRules()
{
  currentValue = 0;
  FreeSymbol::resetRules();
}

void
CounterSymbol::saveHiddenState()
{
  savedValues.append(currentValue);
  FreeSymbol::saveHiddenState();
}

void
CounterSymbol::restoreHiddenState()
{
  // With nothing saved, the current value stays as it is.
  if (!savedValues.empty())
    {
      currentValue = savedValues[savedValues.length() - 1];
      savedValues.contractTo(savedValues.length() - 1);
    }
  FreeSymbol::restoreHiddenState();
}
