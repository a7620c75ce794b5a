// The descent-operation symbol: hook binding, copying and listing, and
// evaluation.
#include "meta/MetaLevelOpSymbol.hh"

#include <cstring>

#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "meta/MetaLevel.hh"
#include "theories/free/FreeDagNode.hh"

// Lets a free operator act as one descent operation. The macro list becomes a table of name, arity
// and member function; attachIdHook looks an operation up in it and getDescentName searches it the
// other way, both stopping at the entry with a null name. eqRewrite then reduces the arguments,
// calls the bound function and leaves the subject to the operator's equations when that answers
// false. The hook, pass and reset methods serve the MetaLevelHolder part before the FreeSymbol
// part.
const MetaLevelOpSymbol::DescentOperation MetaLevelOpSymbol::descentOperations[] = {
#define QUIVE_DESCENT_ENTRY(name, arity) {#name, arity, &MetaLevelOpSymbol::name},
  QUIVE_DESCENT_OPERATIONS(QUIVE_DESCENT_ENTRY)
#undef QUIVE_DESCENT_ENTRY
  {nullptr, 0, nullptr}};

MetaLevelOpSymbol::MetaLevelOpSymbol(int id, int arity, const Vector<int>& strategy)
  : FreeSymbol(id, arity, strategy),
    descentFunction(nullptr)
{
  // With every argument eager the reduction loop reduces the arguments on
  // its own stack before calling eqRewrite, so that nested descent terms
  // cost no machine stack.
  if (standardStrategy())
    setReductionKind(ARGUMENTS_THEN_EQREWRITE);
}

MetaLevelOpSymbol::~MetaLevelOpSymbol() = default;

const char*
MetaLevelOpSymbol::getDescentName() const
{
  for (const DescentOperation* d = descentOperations; d->name != nullptr; ++d)
    {
      if (d->function == descentFunction)
        return d->name;
    }
  return nullptr;
}

bool
MetaLevelOpSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (data.length() == 1)
    {
      for (const DescentOperation* d = descentOperations; d->name != nullptr; ++d)
        {
          // The arity must agree too, because operations read arguments by fixed index: metaApply
          // reads argument 4, so it needs five arguments.
          if (std::strcmp(data[0], d->name) == 0 && d->arity == getArity())
            {
              descentFunction = d->function;
              return true;
            }
        }
    }
  return FreeSymbol::attachIdHook(purpose, data);
}

bool
MetaLevelOpSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  HookOutcome outcome = bindMetaLevelOpHook(purpose, op);
  // A refused hook answers false without being offered to the base class; only LEFT goes on.
  return outcome == HookOutcome::LEFT ? FreeSymbol::attachOpHook(purpose, op) : outcome == HookOutcome::BOUND;
}

bool
MetaLevelOpSymbol::attachTermHook(const char* purpose, Term* term)
{
  switch (bindMetaLevelTermHook(purpose, term))
    {
    case HookOutcome::BOUND:
      return true;
    case HookOutcome::REFUSED:
      return false;
    case HookOutcome::LEFT:
      break;
    }
  // Reached only for LEFT, when the term is still the caller's; a refused term may already be
  // deleted.
  return FreeSymbol::attachTermHook(purpose, term);
}

void
MetaLevelOpSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (MetaLevelOpSymbol* o = dynamic_cast<MetaLevelOpSymbol*>(original))
    {
      // Tested before copyMetaLevel, which can set either field; afterwards the test could fail
      // and the operation would not be copied.
      if (shareWith == nullptr && metaLevel == nullptr)
        descentFunction = o->descentFunction;
      copyMetaLevel(*o, map);
    }
  FreeSymbol::copyHooks(original, map);
}

bool
MetaLevelOpSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("MetaLevelOpSymbol");
  // Both vectors grow by one even when no operation is bound, so their indices stay in step.
  data.expandTo(data.length() + 1);
  if (const char* name = getDescentName())
    data[data.length() - 1].append(name);
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

void
MetaLevelOpSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  listMetaLevelOpHooks(purposes, symbols);
  FreeSymbol::listOpHooks(purposes, symbols);
}

void
MetaLevelOpSymbol::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
{
  listMetaLevelTermHooks(purposes, terms);
  FreeSymbol::listTermHooks(purposes, terms);
}

void
MetaLevelOpSymbol::postInterSymbolPass()
{
  metaLevelPostInterSymbolPass();
  FreeSymbol::postInterSymbolPass();
}

void
MetaLevelOpSymbol::reset()
{
  resetMetaLevel();
  FreeSymbol::reset();
}

void
MetaLevelOpSymbol::evaluateArguments(FreeDagNode* subject, RewritingContext& context)
{
  DagNode** args = subject->argumentArray();
  if (standardStrategy())
    {
      int arity = getArity();
      for (int i = 0; i < arity; ++i)
        reduceArgument(args[i], context);
      return;
    }
  // The strategy's entries before its final 0; only one 0, the last.
  const Vector<int>& strategy = getStrategy();
  // Entries count arguments from 1: for (1 3 0) last is 2, args[0] and args[2] are reduced and the
  // second argument stays as it is.
  int last = strategy.length() - 1;
  for (int i = 0; i < last; ++i)
    {
      int k = strategy[i];
      if (k == 0)
        {
          IssueWarning("multiple zeros in strategy for MetaLevelOpSymbol " << quoted(static_cast<const NamedEntity*>(this))
                                                                           << " not supported.");
          // For (1 0 2 0) the first argument is reduced and the second is not; the descent
          // operation is still tried.
          return;
        }
      reduceArgument(args[k - 1], context);
    }
}

bool
MetaLevelOpSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  FreeDagNode* d = static_cast<FreeDagNode*>(subject);
  evaluateArguments(d, context);
  // metaLevelReady runs before the call because operations use metaLevel without a null test.
  if (descentFunction != nullptr && metaLevelReady(this) && (this->*descentFunction)(d, context))
    return true;
  return FreeSymbol::eqRewrite(subject, context);
}
