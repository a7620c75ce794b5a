// The descent-operation symbol: hook binding, copying and listing, and
// evaluation.
#include "meta/MetaLevelOpSymbol.hh"

#include <cstring>

#include "core/RewritingContext.hh"
#include "core/SymbolMap.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "meta/MetaLevel.hh"
#include "theories/free/FreeDagNode.hh"

const MetaLevelOpSymbol::DescentOperation MetaLevelOpSymbol::descentOperations[] = {
#define QUIVE_DESCENT_ENTRY(name, arity) {#name, arity, &MetaLevelOpSymbol::name},
  QUIVE_DESCENT_OPERATIONS(QUIVE_DESCENT_ENTRY)
#undef QUIVE_DESCENT_ENTRY
  {nullptr, 0, nullptr}};

MetaLevelOpSymbol::MetaLevelOpSymbol(int id, int arity, const Vector<int>& strategy)
  : FreeSymbol(id, arity, strategy),
    descentFunction(nullptr),
    metaLevel(nullptr),
    shareWith(nullptr)
{
  // With every argument eager the reduction loop reduces the arguments on
  // its own stack before calling eqRewrite, so that nested descent terms
  // cost no machine stack.
  if (standardStrategy())
    setReductionKind(ARGUMENTS_THEN_EQREWRITE);
}

MetaLevelOpSymbol::~MetaLevelOpSymbol()
{
  if (shareWith == nullptr)
    delete metaLevel;
}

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
  if (metaLevel == nullptr && std::strcmp(purpose, "shareWith") == 0)
    {
      if (shareWith != nullptr)
        return op == shareWith;
      shareWith = dynamic_cast<MetaLevelOpSymbol*>(op);
      return shareWith != nullptr;
    }
  if (shareWith == nullptr)
    {
      if (metaLevel == nullptr)
        metaLevel = new MetaLevel;
      if (metaLevel->bindSymbolHook(purpose, op))
        return true;
    }
  return FreeSymbol::attachOpHook(purpose, op);
}

bool
MetaLevelOpSymbol::attachTermHook(const char* purpose, Term* term)
{
  if (shareWith == nullptr)
    {
      if (metaLevel == nullptr)
        metaLevel = new MetaLevel;
      if (metaLevel->bindTermHook(purpose, term))
        return true;
      // A second, different term for one of the two names: the meta-level
      // object has deleted it already.
      if (std::strcmp(purpose, "trueTerm") == 0 || std::strcmp(purpose, "falseTerm") == 0)
        return false;
    }
  return FreeSymbol::attachTermHook(purpose, term);
}

void
MetaLevelOpSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  MetaLevelOpSymbol* o = dynamic_cast<MetaLevelOpSymbol*>(original);
  if (o != nullptr && shareWith == nullptr && metaLevel == nullptr)
    {
      descentFunction = o->descentFunction;
      if (o->shareWith != nullptr)
        {
          Symbol* partner = map == nullptr ? o->shareWith : map->translateSymbol(o->shareWith);
          shareWith = dynamic_cast<MetaLevelOpSymbol*>(partner);
        }
      else if (o->metaLevel != nullptr)
        metaLevel = new MetaLevel(*o->metaLevel, map);
    }
  FreeSymbol::copyHooks(original, map);
}

bool
MetaLevelOpSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("MetaLevelOpSymbol");
  data.expandTo(data.length() + 1);
  if (const char* name = getDescentName())
    data[data.length() - 1].append(name);
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

void
MetaLevelOpSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  if (shareWith != nullptr)
    {
      purposes.append("shareWith");
      symbols.append(shareWith);
    }
  else if (metaLevel != nullptr)
    metaLevel->listSymbolHooks(purposes, symbols);
  FreeSymbol::listOpHooks(purposes, symbols);
}

void
MetaLevelOpSymbol::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
{
  if (shareWith == nullptr && metaLevel != nullptr)
    metaLevel->listTermHooks(purposes, terms);
  FreeSymbol::listTermHooks(purposes, terms);
}

MetaLevel*
MetaLevelOpSymbol::sharedMetaLevel() const
{
  // A partner that shares in turn hands on its own partner's object.
  const MetaLevelOpSymbol* s = this;
  for (int steps = 0; s->shareWith != nullptr && steps < 64; ++steps)
    s = s->shareWith;
  return s->shareWith == nullptr ? s->metaLevel : nullptr;
}

void
MetaLevelOpSymbol::postInterSymbolPass()
{
  if (shareWith != nullptr)
    metaLevel = sharedMetaLevel();
  else if (metaLevel != nullptr)
    metaLevel->postInterSymbolPass();
  FreeSymbol::postInterSymbolPass();
}

void
MetaLevelOpSymbol::reset()
{
  if (shareWith == nullptr && metaLevel != nullptr)
    metaLevel->reset();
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
  int last = strategy.length() - 1;
  for (int i = 0; i < last; ++i)
    {
      int k = strategy[i];
      if (k == 0)
        {
          IssueWarning("multiple zeros in strategy for MetaLevelOpSymbol " << quoted(static_cast<const NamedEntity*>(this))
                                                                           << " not supported.");
          return;
        }
      reduceArgument(args[k - 1], context);
    }
}

bool
MetaLevelOpSymbol::ready()
{
  if (metaLevel == nullptr)
    {
      // A polymorph instance made after its module closed shares an
      // object that exists by now; a symbol with no hooks at all gets an
      // empty one of its own, which says what is missing.
      if (shareWith == nullptr)
        metaLevel = new MetaLevel;
      else if ((metaLevel = sharedMetaLevel()) == nullptr)
        return false;
    }
  return metaLevel->readyFor(this);
}

bool
MetaLevelOpSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  FreeDagNode* d = static_cast<FreeDagNode*>(subject);
  evaluateArguments(d, context);
  if (descentFunction != nullptr && ready() && (this->*descentFunction)(d, context))
    return true;
  return FreeSymbol::eqRewrite(subject, context);
}
