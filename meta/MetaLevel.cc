// The meta-level object: hook binding, listing and copying, and the term
// hooks' dags.
#include "meta/MetaLevel.hh"

#include <cstring>

#include "builtins/QuotedIdentifierSymbol.hh"
#include "builtins/StringSymbol.hh"
#include "builtins/SuccSymbol.hh"
#include "core/DagNode.hh"
#include "core/Symbol.hh"
#include "core/SymbolMap.hh"
#include "core/Term.hh"
#include "foundation/LineNumber.hh"
#include "foundation/Diagnostics.hh"

// Generated from the same list as the SymbolHook enumerators, so a hook's name, enumerator and
// slot in `symbols` share one index: qidSymbol is 0, metaTermSymbol 1. A hook must be added to
// that list, not here.
const char* const MetaLevel::hookNames[NR_SYMBOL_HOOKS] = {
#define QUIVE_META_LEVEL_NAME(name) #name,
  QUIVE_META_LEVEL_SYMBOL_HOOKS(QUIVE_META_LEVEL_NAME)
#undef QUIVE_META_LEVEL_NAME
};

MetaLevel::DatabaseFinder MetaLevel::mainDatabaseFinder = nullptr;

namespace
{
// Gives null for an unbound hook, so copying an incomplete meta-level object leaves the same term
// slots empty.
Term*
copyTerm(const Term* term, SymbolMap* map)
{
  if (term == nullptr)
    return nullptr;
  Term* copy = term->deepCopy(map);
  copy->setLineNumber(term->getLineNumber());
  return copy;
}

// Whether two terms are equal: the same top symbol and equal arguments.
bool
sameTerm(const Term* a, const Term* b)
{
  // The symbols are compared first, so the arguments are only compared under the same top symbol.
  return a->symbol() == b->symbol() && a->compareArguments(b) == 0;
}
}  // namespace

MetaLevel::MetaLevel()
  : hookState(UNCHECKED),
    flagVariables(false),
    variableBase(0),
    variableGenerator(nullptr)
{
  // Null marks an unbound slot for checkHooks() and listSymbolHooks(), so no slot may be left
  // uninitialised.
  for (Symbol*& s : symbols)
    s = nullptr;
}

// The check state is not copied: translated symbols have to be checked afresh, and a copy that
// cannot work gives its own warning.
MetaLevel::MetaLevel(const MetaLevel& original, SymbolMap* map)
  : hookState(UNCHECKED),
    trueTerm(copyTerm(original.trueTerm.getTerm(), map)),
    falseTerm(copyTerm(original.falseTerm.getTerm(), map)),
    flagVariables(false),
    variableBase(0),
    variableGenerator(nullptr)
{
  for (int i = 0; i < NR_SYMBOL_HOOKS; ++i)
    {
      Symbol* s = original.symbols[i];
      // Without a map the copy shares the original's symbols; an unbound slot stays unbound either
      // way.
      symbols[i] = (s == nullptr || map == nullptr) ? s : map->translateSymbol(s);
    }
}

// The members go in reverse order: falseTerm, then trueTerm.
MetaLevel::~MetaLevel() = default;

bool
MetaLevel::bindSymbolHook(const char* name, Symbol* symbol)
{
  for (int i = 0; i < NR_SYMBOL_HOOKS; ++i)
    {
      if (std::strcmp(name, hookNames[i]) == 0)
        {
          symbols[i] = symbol;
          // Makes the next readyFor() check again, so an object found broken can become ready once
          // its hooks are bound.
          hookState = UNCHECKED;
          return true;
        }
    }
  IssueWarning("unrecognized symbol hook name " << quoted(name) << '.');
  return false;
}

// On an unknown name the term still belongs to the caller. Otherwise it is taken over: kept if the
// slot was empty, destroyed if not, so the caller must not use it again unless it knows it was
// kept.
bool
MetaLevel::bindTermHook(const char* name, Term* term)
{
  CachedDag* slot = nullptr;
  if (std::strcmp(name, "trueTerm") == 0)
    slot = &trueTerm;
  else if (std::strcmp(name, "falseTerm") == 0)
    slot = &falseTerm;
  else
    {
      IssueWarning("unrecognized term hook name " << quoted(name) << '.');
      return false;
    }
  // The first term stays bound. The comparison has to come before deepSelfDestruct(), which ends
  // the new term; binding an equal term twice therefore succeeds and changes nothing.
  if (Term* bound = slot->getTerm())
    {
      bool same = sameTerm(bound, term);
      term->deepSelfDestruct();
      return same;
    }
  slot->setTerm(term);
  hookState = UNCHECKED;
  return true;
}

void
MetaLevel::listSymbolHooks(Vector<const char*>& names, Vector<Symbol*>& boundSymbols) const
{
  for (int i = 0; i < NR_SYMBOL_HOOKS; ++i)
    {
      if (symbols[i] != nullptr)
        {
          names.append(hookNames[i]);
          boundSymbols.append(symbols[i]);
        }
    }
}

// The appended terms are still owned by this object, so the caller must not destroy them.
void
MetaLevel::listTermHooks(Vector<const char*>& names, Vector<Term*>& terms) const
{
  if (Term* t = trueTerm.getTerm())
    {
      names.append("trueTerm");
      terms.append(t);
    }
  if (Term* t = falseTerm.getTerm())
    {
      names.append("falseTerm");
      terms.append(t);
    }
}

void
MetaLevel::postInterSymbolPass()
{
  for (CachedDag* c : {&trueTerm, &falseTerm})
    {
      if (c->getTerm() != nullptr)
        {
          // Normalising comes first because it can change the term whose eager arguments are then
          // marked.
          c->normalize();
          c->markEagerArguments();
        }
    }
}

void
MetaLevel::reset()
{
  // The modules that came down are dropped with the dags: both are what a
  // module keeps between its commands.
  moduleCache.flush();
  trueTerm.reset();
  falseTerm.reset();
}

// The cast is unchecked: this getter and the two below rely on the class tests in checkHooks(), so
// readyFor() must have answered true before their results are used.
QuotedIdentifierSymbol*
MetaLevel::getQidSymbol() const
{
  return static_cast<QuotedIdentifierSymbol*>(getSymbol(SymbolHook::qidSymbol));
}

SuccSymbol*
MetaLevel::getSuccSymbol() const
{
  return static_cast<SuccSymbol*>(getSymbol(SymbolHook::succSymbol));
}

StringSymbol*
MetaLevel::getStringSymbol() const
{
  return static_cast<StringSymbol*>(getSymbol(SymbolHook::stringSymbol));
}

// Stops at the first fault. Success is told by the null return alone, since `problem` holds a text
// even then.
const char*
MetaLevel::checkHooks(const char*& problem) const
{
  for (int i = 0; i < NR_SYMBOL_HOOKS; ++i)
    {
      if (symbols[i] == nullptr)
        {
          problem = "is not bound";
          return hookNames[i];
        }
    }
  if (dynamic_cast<QuotedIdentifierSymbol*>(getSymbol(SymbolHook::qidSymbol)) == nullptr)
    {
      problem = "is not a quoted identifier symbol";
      return hookNames[static_cast<int>(SymbolHook::qidSymbol)];
    }
  SuccSymbol* succ = dynamic_cast<SuccSymbol*>(getSymbol(SymbolHook::succSymbol));
  // The class is tested first, as hasZero() needs a valid pointer; a successor symbol without a
  // zero is refused as well.
  if (succ == nullptr || !succ->hasZero())
    {
      problem = "is not a successor symbol with a zero";
      return hookNames[static_cast<int>(SymbolHook::succSymbol)];
    }
  if (dynamic_cast<StringSymbol*>(getSymbol(SymbolHook::stringSymbol)) == nullptr)
    {
      problem = "is not a string symbol";
      return hookNames[static_cast<int>(SymbolHook::stringSymbol)];
    }
  problem = "is not bound";
  if (trueTerm.getTerm() == nullptr)
    return "trueTerm";
  if (falseTerm.getTerm() == nullptr)
    return "falseTerm";
  return nullptr;
}

// The verdict is kept in hookState, so the hooks are checked once and a broken object warns once.
// Later calls answer false silently until a new binding resets the state.
bool
MetaLevel::readyFor(const Symbol* user)
{
  if (hookState == UNCHECKED)
    {
      const char* problem;
      const char* hook = checkHooks(problem);
      hookState = hook == nullptr ? READY : BROKEN;
      if (hook != nullptr)
        {
          IssueWarning(static_cast<const LineNumber&>(*user)
                       << ": meta-level operator " << quoted(static_cast<const NamedEntity*>(user))
                       << " cannot work because its hook " << quoted(hook) << ' ' << problem << '.');
        }
    }
  return hookState == READY;
}
